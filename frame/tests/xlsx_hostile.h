#pragma once
// Small XML documents for the reader tests: what the XML reader makes of
// each, and sheets crafted to take a reader's time or memory.
#include <QByteArray>

struct XmlCase {
    const char *name;
    const char *xml;
    const char *expected;
};

// Expected: every element as "<name id>" / "</name>", <t> elements as
// "<t>'text'</t>", and "!" where the reader stops on malformed XML.
inline const XmlCase kXmlTokenCases[] = {
    {"prefixes and empty elements", R"(<?xml version="1.0"?><x:a xmlns:x="n"><x:b r:id = 'v1' id2="no"/></x:a>)",
     "<a><b v1></b></a>"},
    {"entities", R"(<a id="&lt;&amp;&quot;&#x4E2D;&#25991;"><t>&gt;&apos;&#10;</t></a>)", "<a <&\"中文><t>'>'\n'</t></a>"},
    {"cdata and comments", "<a><!-- <b> --><t><![CDATA[<&>]]>x</t></a>", "<a><t>'<&>x'</t></a>"},
    {"line ends", "<a><t>1\r\n2\r3</t></a>", "<a><t>'1\n2\n3'</t></a>"},
    {"quoted >", R"(<a id="x>y"/>)", "<a x>y></a>"},
    {"byte order mark", "\xEF\xBB\xBF<a/>", "<a></a>"},
    {"mismatched end", "<a><b></a></b>", "<a><b>!"},
    {"unclosed", "<a><b>", "<a><b>!"},
    {"cut tag", "<a><b id=\"1", "<a>!"},
    {"unknown entity", "<a><t>&bogus;</t></a>", "<a><t>''</t>!"},
    {"surrogate reference", "<a><t>&#xD800;</t></a>", "<a><t>''</t>!"},
    {"document type", R"(<!DOCTYPE a [<!ENTITY x "xx">]><a>&x;</a>)", "!"},
};

// Expected: a part of the refusal message.
inline const XmlCase kHostileSheets[] = {
    {"row far down", R"(<worksheet><sheetData><row r="2147483647"><c><v>1</v></c></row></sheetData></worksheet>)",
     "超出工作表的行列范围"},
    {"row past the grid", R"(<worksheet><sheetData><row r="1048577"/></sheetData></worksheet>)", "超出工作表的行列范围"},
    {"cell far down", R"(<worksheet><sheetData><row><c r="A99999999"><v>1</v></c></row></sheetData></worksheet>)",
     "超出工作表的行列范围"},
    {"column far right", R"(<worksheet><sheetData><row><c r="XFE1"><v>1</v></c></row></sheetData></worksheet>)",
     "超出工作表的行列范围"},
    {"column letters overflow",
     R"(<worksheet><sheetData><row><c r="ZZZZZZZZZZZZZZ1"><v>1</v></c></row></sheetData></worksheet>)",
     "超出工作表的行列范围"},
    {"dimension past the grid", R"(<worksheet><dimension ref="A1:XFD2000000"/><sheetData/></worksheet>)",
     "超出工作表的行列范围"},
    {"billions of cells",
     R"(<worksheet><sheetData><row r="1"><c r="XFD1"><v>1</v></c></row>)"
     R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row></sheetData></worksheet>)",
     "过大"},
    {"entity expansion",
     R"(<!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
     R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)",
     "已损坏"},
};

// A claimed area as large as the grid around two cells: read, not refused.
inline const QByteArray kLargeClaimsSheet = R"(<worksheet><dimension ref="A1:XFD1048576"/><sheetData>
<row r="1"><c r="B1"><v>7</v></c></row><row r="1000" spans="1:16384"><c r="A1000"><v>5</v></c></row>
</sheetData></worksheet>)";

inline const QByteArray kOneSheetWorkbook =
    R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
inline const QByteArray kOneSheetRels =
    R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/s1.xml"/></Relationships>)";
