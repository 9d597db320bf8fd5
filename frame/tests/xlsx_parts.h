/*
 * Holds the parts of a small .xlsx package as XML byte arrays. The workbook's r:id values resolve
 * through kRels to the two sheet parts, cells with t="s" index the strings in kShared by position,
 * and a cell's s attribute indexes cellXfs in kStyles.
 */
#pragma once
// The parts of a small .xlsx laid out as other spreadsheet programs write them.
#include <QByteArray>

// Entries are out of Id order, and the s2.xml target is absolute from the package root while
// s1.xml is relative.
const QByteArray kRels = R"x(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/s2.xml"/>
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/s1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)x";

// Every element carries the "x:" prefix rather than a default namespace.
const QByteArray kWorkbook = R"x(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="学生" sheetId="1" r:id="rId1"/><x:sheet name="空" sheetId="2" r:id="rId2"/></x:sheets></x:workbook>)x";

// The second item splits its text over two runs, the last keeping a trailing space, and adds
// phonetic text in rPh.
const QByteArray kShared = R"x(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>姓名</t></si>
<si><r><t>张</t></r><r><rPr><b/></rPr><t xml:space="preserve">三 </t></r><rPh sb="0" eb="1"><t>ZHANG</t></rPh></si>
<si><t>012</t></si></sst>)x";

// cellXfs index 0 to 4 give formats 0, 14, custom 176 (a date with literal characters), custom 177
// and 22.
const QByteArray kStyles = R"x(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/><numFmt numFmtId="177" formatCode="0.0_);[Red]\(0.0\)"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="176"/><xf numFmtId="177"/><xf numFmtId="22"/></cellXfs>
</styleSheet>)x";

// Rows 3 and 5 are absent, and row 4's cells lack r, so their columns follow by position A to D;
// E4 holds a formula with a cached string.
const QByteArray kSheet1 = R"x(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>备注</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>1.2E+13</v></c><c r="C2" t="s"><v>2</v></c><c r="D2" s="1"><v>45292</v></c></row>
<row r="4"><c t="b"><v>1</v></c><c s="2"><v>45293</v></c><c s="3"><v>77.5</v></c><c s="4"><v>45292.5</v></c>
  <c r="E4" t="str"><f>A1&amp;"x"</f><v>姓名x</v></c></row>
<row r="6"><c r="A6" t="inlineStr"><is><t></t></is></c></row>
</sheetData></worksheet>)x";

// A sheet whose sheetData is empty.
const QByteArray kSheet2 = R"x(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)x";

