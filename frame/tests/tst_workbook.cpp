/*
 * Tests the spreadsheet layer end to end: the cell helpers that turn doubles and serial dates into
 * text and decide which texts are written as numbers, Workbook's writer and reader through round
 * trips, .xlsx files laid out by other programs, .xls fixtures, the errors raised on bad or
 * oversized input, and grid_to_excel. Foreign and oversized .xlsx files are built here by zipping
 * raw XML parts with minizip, either as given (writeZip) or with megabytes of blanks streamed in
 * (writePaddedZip). Every file lives in the test object's one temporary folder, and rows of a
 * data-driven test reuse a file name, so each row overwrites the last row's file. Errors are
 * checked by catching WorkbookError and matching its message.
 */
#include "frame/Workbook.h"
#include "frame/WorkbookCells.h"
#include "frame/WorkbookXml.h"
#include "frame/windows/GridToExcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>
#include <minizip/zip.h>

#include "xls_fixture.h"
#include "xlsx_hostile.h"
#include "xlsx_parts.h"

using namespace frame;
using namespace frame::workbookcells;

namespace {

// Writes an .xlsx from raw XML parts, as other spreadsheet programs lay them out.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // APPEND_STATUS_CREATE makes a new archive in place of any file of that name, so a data row
    // never appends to the previous row's zip.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    // Nothing is added of its own: the archive holds exactly the listed parts, in list order, so
    // the reader sees only what each caller chose.
    for (const auto &[name, data] : parts) {
        // Each part is deflated at the default level; a failed check returns from this helper
        // only, and QTest records the failure against the running test.
        QCOMPARE(zipOpenNewFileInZip(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                 ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// A part of a hostile workbook: its text with megabytes of blanks in the
// middle, which zip packs into a few hundred bytes.
struct PaddedPart {
    QString name;
    QByteArray start;
    // Number of 1 MiB runs of spaces written between start and end; 0 writes start and end back to
    // back.
    int blankMegabytes = 0;
    QByteArray end;
};

// Like writeZip, but each part is streamed as start, then blankMegabytes runs of 1 MiB of spaces,
// then end, so a large unpacked size is produced without ever holding it in memory.
void writePaddedZip(const QString &path, const QList<PaddedPart> &parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    // One 1 MiB buffer reused for every run: 136 runs give 136 MiB unpacked while memory holds
    // only this one buffer.
    const QByteArray blanks(1 << 20, ' ');
    for (const PaddedPart &part : parts) {
        // Best compression squeezes the repeated spaces far enough that the size check at the end
        // holds.
        QCOMPARE(zipOpenNewFileInZip(zip, part.name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_BEST_COMPRESSION),
                 ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, part.start.constData(), unsigned(part.start.size())), ZIP_OK);
        for (int i = 0; i < part.blankMegabytes; ++i)
            QCOMPARE(zipWriteInFileInZip(zip, blanks.constData(), unsigned(blanks.size())), ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, part.end.constData(), unsigned(part.end.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
    // The archive on disk stays under 1 MiB (1 << 20 bytes, since << binds tighter than <), so a
    // refusal must come from the unpacked size and not from the file's own size.
    QVERIFY(QFileInfo(path).size() < 1 << 20);
}

// The workbook is refused as too large, with a message.
void refusedAsTooLarge(const QString &path)
{
    // Workbook::read must throw; reaching QFAIL means the file was accepted. Any other
    // WorkbookError fails too, because the message must carry the too-large wording.
    try {
        Workbook::read(path);
        QFAIL("no error");
    } catch (const WorkbookError &e) {
        QVERIFY2(e.message().contains("过大"), qPrintable(e.message()));
    }
}

// A one-sheet workbook around the given sheet part.
QList<QPair<QString, QByteArray>> oneSheet(const QByteArray &sheet)
{
    // The given bytes go under xl/worksheets/s1.xml beside the fixed workbook and relationship
    // parts from the shared test header; no shared-strings or styles part is added.
    return {{"xl/workbook.xml", kOneSheetWorkbook}, {"xl/_rels/workbook.xml.rels", kOneSheetRels}, {"xl/worksheets/s1.xml", sheet}};
}

// Every element of a document as text: "<name attribute>", "</name>", a <t>
// element with its text as "<t>'text'</t>", and "!" when the reader fails.
QString tokens(const QByteArray &xml, QByteArrayView attribute)
{
    // Builds a flat text of the reader's tokens so each case can be compared as one string.
    workbookxml::WorkbookXml reader(xml);
    QString out;
    // The loop runs until next() reports the end or a failure; "!" is then appended, so a case can
    // expect the tokens read before the failure as well as the failure itself.
    while (reader.next()) {
        // A <t> start takes its whole text in one elementText() call, so its text is quoted and
        // closed inline.
        if (reader.isStart("t"))
            out += "<t>'" + reader.elementText() + "'</t>";
        else if (reader.isStart())
            out += "<" + QString::fromUtf8(reader.name())
                   + (reader.attribute(attribute).isNull() ? "" : " " + reader.attributeText(attribute)) + ">";
        else if (reader.token() == workbookxml::WorkbookXml::Token::End)
            out += "</" + QString::fromUtf8(reader.name()) + ">";
    }
    return reader.failed() ? out + "!" : out;
}

} // namespace

class WorkbookTest : public QObject {
    Q_OBJECT
private:
    // One folder for the whole test object, made when the object is built and removed with it;
    // every test writes its files here by name.
    QTemporaryDir m_dir;
    // Path of the given name inside that folder; the file need not exist yet.
    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Whole numbers print in full without an exponent, even at 14 or 15 digits: 1.2e13 gives
    // "12000000000000".
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("large whole") << 1.2e13 << "12000000000000";
        QTest::newRow("id-sized whole") << 110101199001011.0 << "110101199001011";
        QTest::newRow("negative whole") << -3.0 << "-3";
        QTest::newRow("fraction") << 77.5 << "77.5";
        // 0.1 + 0.2 is stored as 0.30000000000000004 and must still print as "0.3".
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("small") << 0.00001 << "0.00001";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    // Only unquoted, unescaped date letters count: "0\"d\"" and "0\\d" stay plain numbers, "[Red]"
    // is a colour while "[h]" is elapsed hours, and "mm" next to seconds means minutes, so "mm:ss"
    // is a time.
    void dateFormats_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::newRow("iso") << "yyyy-mm-dd" << int(DateKind::Date);
        QTest::newRow("chinese") << "yyyy\"年\"m\"月\"d\"日\"" << int(DateKind::Date);
        QTest::newRow("month only") << "mmm" << int(DateKind::Date);
        QTest::newRow("time") << "h:mm:ss" << int(DateKind::Time);
        QTest::newRow("minutes") << "mm:ss" << int(DateKind::Time);
        QTest::newRow("elapsed") << "[h]:mm" << int(DateKind::Time);
        QTest::newRow("date and time") << "m/d/yy h:mm" << int(DateKind::DateTime);
        QTest::newRow("general") << "General" << int(DateKind::None);
        QTest::newRow("decimals") << "0.00" << int(DateKind::None);
        QTest::newRow("colour") << "[Red]0.0" << int(DateKind::None);
        QTest::newRow("quoted letters") << "0\"d\"" << int(DateKind::None);
        QTest::newRow("escaped letter") << "0\\d" << int(DateKind::None);
    }
    void dateFormats()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(dateKindOfFormat(code)), kind);
    }

    // Serials count days with serial 1 as 1900-01-01 and 1900 treated as a leap year, so serial 60
    // stands for the nonexistent 29 February and 61 lands on 1 March.
    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("2024") << 45292.0 << int(DateKind::Date) << false << "2024-01-01";
        QTest::newRow("first day") << 1.0 << int(DateKind::Date) << false << "1900-01-01";
        QTest::newRow("after the false leap day") << 61.0 << int(DateKind::Date) << false << "1900-03-01";
        QTest::newRow("date drops time") << 45292.75 << int(DateKind::Date) << false << "2024-01-01";
        QTest::newRow("date and time") << 45292.5 << int(DateKind::DateTime) << false << "2024-01-01 12:00:00";
        // 0.999999999 of a day is about 86399.99991 seconds, which rounds to a whole day, so the
        // text shows midnight of the next date.
        QTest::newRow("rounds to next day") << 45292.999999999 << int(DateKind::DateTime) << false << "2024-01-02 00:00:00";
        QTest::newRow("time") << 0.25 << int(DateKind::Time) << false << "06:00:00";
        // In the 1904 system serial 0 is 1904-01-01.
        QTest::newRow("1904") << 0.0 << int(DateKind::Date) << true << "1904-01-01";
        // A negative serial is no date and falls back to the number's own text.
        QTest::newRow("negative stays a number") << -1.0 << int(DateKind::Date) << false << "-1";
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(int, kind);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        QCOMPARE(serialDateText(serial, DateKind(kind), date1904), text);
    }

    // Texts keep their exact form through a write and a read; codes with a
    // leading zero stay text, plain numbers become numbers.
    void roundTrip()
    {
        // Every cell must come back as the same string, whichever way it was stored: "=1+1" does
        // not become a formula, the all-empty row is kept, and the blanks around "  空格 " and the
        // line end in "a\nb" stay.
        const QList<QStringList> rows = {
            {"学号", "姓名", "成绩", "身份证号", "备注"},
            {"012", "张三", "77.5", "110101199001011234", ""},
            {"0", "李四", "-3", "12.50", "=1+1"},
            {"", "", "", "", ""},
            {"1E5", "  空格 ", "100", "0.5", "a\nb"},
        };
        Workbook out;
        // Two sheets asked for under the same name, one holding a '/' a sheet name may not
        // contain: the first reads back as "成绩_一班", the second under some other name.
        out.sheets.append({"成绩/一班", rows});
        out.sheets.append({"成绩/一班", {{"x"}}});
        out.write(file("round.xlsx"));
        // The write leaves no ".part" file behind once it returns.
        QVERIFY(!QFile::exists(file("round.xlsx.part")));

        const Workbook in = Workbook::read(file("round.xlsx"));
        QCOMPARE(in.sheets.size(), 2);
        QCOMPARE(in.sheets[0].name, QString("成绩_一班"));
        QVERIFY(in.sheets[1].name != in.sheets[0].name);
        QCOMPARE(in.sheets[0].rows, rows);
        QCOMPARE(in.sheets[1].rows, (QList<QStringList>{{"x"}}));
    }

    // Sheet names are made ones the spreadsheet programs accept.
    void sheetNames_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("written");
        // A name may not start or end with an apostrophe or hold : [ ] * ?, and is cut to 31
        // characters; a blank name becomes "Sheet1", and & < > are kept as written.
        QTest::newRow("apostrophes at the ends") << "'一班'" << "_一班_";
        QTest::newRow("apostrophe inside") << "王'一班" << "王'一班";
        QTest::newRow("forbidden characters") << "a:b[c]*?" << "a_b_c___";
        QTest::newRow("too long") << QString(40, u'成') << QString(31, u'成');
        QTest::newRow("blank") << "  " << "Sheet1";
        QTest::newRow("markup") << "A&B<C>" << "A&B<C>";
    }
    void sheetNames()
    {
        QFETCH(QString, wanted);
        Workbook::writeRows(file("named.xlsx"), {{"x"}}, wanted);
        // value(0) gives an empty sheet, and so an empty name, if the file reads back with no
        // sheets, so that case fails the comparison rather than crashing.
        QTEST(Workbook::read(file("named.xlsx")).sheets.value(0).name, "written");
    }

    // Characters XML gives a meaning of its own, line ends, blanks at either end
    // and characters beyond the basic plane come back as written.
    void markupAndLineEndsRoundTrip()
    {
        // "\r\n" inside a cell, the XML specials, a tab at the start, a line end at the end, a
        // character outside the basic plane, an already escaped "&amp;", "]]>" and a lone space
        // must all come back unchanged.
        const QList<QStringList> rows = {
            {"a\r\nb", "x&y<z>\"q\"'", "\t前", "尾\n"},
            {"😀 成绩", "&amp;", "]]>", " "},
        };
        Workbook::writeRows(file("markup.xlsx"), rows);
        QCOMPARE(Workbook::readFirstSheet(file("markup.xlsx")), rows);
    }

    void numbersAreWrittenAsNumbers()
    {
        double v = 0;
        // "0" and "0.5" must stay text along with "012", and so must "12.50" and "1E5", which
        // would read back as "12.5" and "100000", a leading blank, and anything that is not a
        // plain decimal.
        QVERIFY(writesAsNumber("77.5", &v) && v == 77.5);
        QVERIFY(writesAsNumber("-3", &v) && v == -3);
        for (const char *text : {"012", "0", "0.5", "12.50", "1E5", "110101199001011234", " 1", "1-2", "", "--1"})
            QVERIFY2(!writesAsNumber(text, &v), text);
    }

    // A text is written as a number exactly when the number reads back as the same text.
    void numberSpellings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // "1234567890123456" is held exactly by a double and reads back the same, while
        // "12345678901234567" and "9007199254740993" (2^53 + 1) are not representable and would
        // read back as another number; trailing zeros, a bare point, a leading zero and full-width
        // digits also keep a text as text.
        const QList<std::tuple<const char *, bool, double>> cases{
            {"123456789012345", true, 123456789012345.0},
            {"1234567890123456", true, 1234567890123456.0},
            {"12345678901234567", false, 0},
            {"9007199254740993", false, 0},
            {"99999999999999.9", true, 99999999999999.9},
            {"1.23456789012345", true, 1.23456789012345},
            {"3.141592653589793", false, 0},
            {"-1.5", true, -1.5},
            {"-0.5", true, -0.5},
            {"-0.00001", true, -0.00001},
            {"1.10", false, 0},
            {"1.", false, 0},
            {"1.0000000000000001", false, 0},
            {"-", false, 0},
            {".", false, 0},
            {".5", false, 0},
            {"1.5.3", false, 0},
            {"-05", false, 0},
            {"１２", false, 0},
        };
        // Each case's text doubles as the row's name.
        for (const auto &[text, number, value] : cases)
            QTest::newRow(text) << QString::fromUtf8(text) << number << value;
    }
    void numberSpellings()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(writesAsNumber(text, &v), number);
        if (number)
            QCOMPARE(v, value);
    }

    // A file laid out as other programs write it: shared and rich strings with
    // phonetic guides, inline strings, styles with dates, gaps, namespace prefixes.
    void readsForeignXlsx()
    {
        // Parts are zipped as given, in another program's layout, with nothing written by Workbook
        // itself.
        writeZip(file("foreign.xlsx"), {{"xl/workbook.xml", kWorkbook},
                                        {"xl/_rels/workbook.xml.rels", kRels},
                                        {"xl/sharedStrings.xml", kShared},
                                        {"xl/styles.xml", kStyles},
                                        {"xl/worksheets/s1.xml", kSheet1},
                                        {"xl/worksheets/s2.xml", kSheet2}});
        const Workbook book = Workbook::read(file("foreign.xlsx"));
        QCOMPARE(book.sheets.size(), 2);
        QCOMPARE(book.sheets[0].name, QString("学生"));
        // Rows come back equally wide, five cells each, with "" for cells the file leaves out, and
        // styled date serials come out as date text such as "2024-01-01".
        const QList<QStringList> expected = {
            {"姓名", "", "备注", "", ""},
            {"张三 ", "12000000000000", "012", "2024-01-01", ""},
            {"", "", "", "", ""},
            {"TRUE", "2024-01-02", "77.5", "2024-01-01 12:00:00", "姓名x"},
        };
        QCOMPARE(book.sheets[0].rows, expected);
        // The second sheet holds no cells and reads as no rows at all, not as one empty row.
        QCOMPARE(book.sheets[1].rows, QList<QStringList>());
        // readFirstSheet must agree with read() on the first sheet.
        QCOMPARE(Workbook::readFirstSheet(file("foreign.xlsx")), expected);
    }

    void readsXls()
    {
        QVERIFY(xlsfixture::write(file("old.xls")));
        const Workbook book = Workbook::read(file("old.xls"));
        QCOMPARE(book.sheets.size(), 1);
        QCOMPARE(book.sheets[0].name, QString("学生"));
        QCOMPARE(book.sheets[0].rows, (QList<QStringList>{{"学号", "姓名", "出生日期"},
                                                          {"012", "张三", "2024-01-01"},
                                                          {"13", "12000000000000", "77.5"}}));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The file is always named bad.xls, so the message follows the content and not the
        // extension: plain text and an empty file are no workbook at all, while the broken zip and
        // broken xls rows each get the message for their kind.
        QTest::newRow("text") << QByteArray("学号,姓名\n1,张三\n") << "文件不是 Excel 工作簿";
        QTest::newRow("broken zip") << QByteArray("PK\x03\x04garbage") << "文件不是有效的 Excel 工作簿";
        QTest::newRow("broken xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" "garbage", 15) << "Excel 文件已损坏";
        QTest::newRow("empty") << QByteArray() << "文件不是 Excel 工作簿";
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = file("bad.xls");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        try {
            Workbook::read(path);
            QFAIL("no error");
        } catch (const WorkbookError &e) {
            // The message must start with the expected words and also contain the file's path, so
            // the user can tell which file was refused.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
            QVERIFY(e.message().contains(path));
        }
    }

    void zipWithoutSheetPart()
    {
        // An archive with only the workbook and relationship parts, and no worksheet part, must
        // throw, as must a path where no file exists.
        writeZip(file("nosheet.xlsx"), {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels}});
        QVERIFY_THROWS_EXCEPTION(WorkbookError, Workbook::read(file("nosheet.xlsx")));
        QVERIFY_THROWS_EXCEPTION(WorkbookError, Workbook::read(file("missing.xlsx")));
    }

    void xmlTokens_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");
        // Each case from the shared header pairs XML with the text tokens() must give, with the
        // "id" attribute shown.
        for (const XmlCase &c : kXmlTokenCases)
            QTest::newRow(c.name) << QByteArray(c.xml) << QString::fromUtf8(c.expected);
    }
    void xmlTokens()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);
        QCOMPARE(tokens(xml, "id"), expected);
    }

    // Hostile files are refused with a message before they can take the
    // machine's time or memory: references far outside the grid, areas of
    // billions of cells, parts that unpack to gigabytes, entity expansion.
    void hostileXlsx_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("message");
        for (const XmlCase &c : kHostileSheets)
            QTest::newRow(c.name) << QByteArray(c.xml) << QString::fromUtf8(c.expected);
    }
    void hostileXlsx()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, message);
        // Each sheet goes alone into a one-sheet archive; the message only needs to contain the
        // expected words, so the wording around them may vary.
        writeZip(file("hostile.xlsx"), oneSheet(sheet));
        try {
            Workbook::read(file("hostile.xlsx"));
            QFAIL("no error");
        } catch (const WorkbookError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // Claims inside the grid are no reason to refuse: the cells are what is read.
    void largeClaimsWithFewCells()
    {
        writeZip(file("claims.xlsx"), oneSheet(kLargeClaimsSheet));
        const QList<QStringList> rows = Workbook::readFirstSheet(file("claims.xlsx"));
        // The claims stay inside the grid, so the file is read; its cells alone give 1000 rows of
        // two cells each, the first with a value only in its second cell and the last only in its
        // first.
        QCOMPARE(rows.size(), 1000);
        QCOMPARE(rows.first(), (QStringList{"", "7"}));
        QCOMPARE(rows.last(), (QStringList{"5", ""}));
    }

    // A part that unpacks past the limit (a few hundred kilobytes in the file)
    // is refused, whatever size the zip claims for it.
    void zipBomb()
    {
        QList<PaddedPart> parts;
        // Starts from the one-sheet layout with an empty sheet, then replaces the sheet part by an
        // opening tag followed by 136 MiB of spaces and no closing tags.
        for (const auto &[name, data] : oneSheet({}))
            parts.append({name, data});
        parts.last() = {parts.last().name, "<worksheet><sheetData>", 136, {}};
        writePaddedZip(file("bomb.xlsx"), parts);
        refusedAsTooLarge(file("bomb.xlsx"));
    }

    // Every part under its own limit, all parts together past the workbook's:
    // four sheets that unpack to 100 MB of blanks each, from a file of well
    // under a megabyte.
    void zipBombOverManyParts()
    {
        QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets>";
        QByteArray rels = "<Relationships>";
        QList<PaddedPart> sheets;
        // Four sheets S1 to S4 with ids rId1 to rId4 point at worksheets/s1.xml to s4.xml; each
        // sheet part unpacks to 100 MiB of spaces plus its tags, about 400 MiB in all.
        for (int n = 1; n <= 4; ++n) {
            workbook += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(n).toUtf8();
            rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"t/worksheet\" Target=\"worksheets/s%1.xml\"/>")
                        .arg(n)
                        .toUtf8();
            sheets.append({QStringLiteral("xl/worksheets/s%1.xml").arg(n), "<worksheet><sheetData>", 100,
                           "</sheetData></worksheet>"});
        }
        workbook += "</sheets></workbook>";
        rels += "</Relationships>";
        writePaddedZip(file("bombs.xlsx"),
                       QList<PaddedPart>{{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}} + sheets);
        refusedAsTooLarge(file("bombs.xlsx"));
    }

    // One long text kept once in the file and shown in very many cells: the
    // text of all cells counts, not the bytes of the file.
    void sharedTextInManyCells()
    {
        // Shared string 0 is 8 << 20 = 8,388,608 letters 'a', and string 1 is "b".
        const QByteArray shared = "<sst><si><t>" + QByteArray(8 << 20, 'a') + "</t></si><si><t>b</t></si></sst>";
        QByteArray sheet = "<worksheet><sheetData>";
        // 600 rows of 1000 cells give 600,000 cells all pointing at string 0, about 5 × 10^12
        // characters if every cell took its text.
        for (int r = 1; r <= 600; ++r) {
            sheet += "<row>";
            for (int c = 0; c < 1000; ++c)
                sheet += "<c t=\"s\"><v>0</v></c>";
            sheet += "</row>";
        }
        sheet += "</sheetData></worksheet>";
        // This relationship part adds the shared-strings target beside the sheet, so t="s" cells
        // can be resolved.
        const QByteArray rels = R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/s1.xml"/>)"
                                R"(<Relationship Id="rId2" Type="t/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
        writeZip(file("shared.xlsx"), {{"xl/workbook.xml", kOneSheetWorkbook}, {"xl/_rels/workbook.xml.rels", rels},
                                       {"xl/sharedStrings.xml", shared}, {"xl/worksheets/s1.xml", sheet}});
        // The archive stays under 1 MiB, so only the counted cell text can cause the refusal.
        QVERIFY(QFileInfo(file("shared.xlsx")).size() < 1 << 20);
        refusedAsTooLarge(file("shared.xlsx"));

        // A text shown in a few cells is read as it stands.
        writeZip(file("fewcells.xlsx"),
                 {{"xl/workbook.xml", kOneSheetWorkbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/sharedStrings.xml", shared},
                  {"xl/worksheets/s1.xml", R"(<worksheet><sheetData><row><c t="s"><v>0</v></c><c t="s"><v>1</v></c>)"
                                           R"(</row></sheetData></worksheet>)"}});
        // With the same shared list but only two cells, the 8 MiB text is read whole, 8,388,608
        // characters long, and the second cell gives "b".
        const QList<QStringList> rows = Workbook::readFirstSheet(file("fewcells.xlsx"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).size(), 8 << 20);
        QCOMPARE(rows[0].value(1), QString("b"));
    }

    // An .xls file whose sheets claim far more cells than they hold is refused
    // before the cells are set aside: the limits of .xlsx files hold for it.
    void hostileXls_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("small");
        // Claimed cells per workbook: 8 × 65536 × 256 = 134,217,728; 1 × 65536 × 77 = 5,046,272; 8
        // × 40000 × 100 = 32,000,000; 2 × 65536 × 256 = 33,554,432, the last with its streams in
        // the small form.
        QTest::newRow("eight sheets of the whole grid") << 8 << 65536 << 256 << false;
        QTest::newRow("one sheet past the cells of a sheet") << 1 << 65536 << 77 << false;
        QTest::newRow("sheets past the memory of a workbook") << 8 << 40000 << 100 << false;
        QTest::newRow("small file of the whole grid") << 2 << 65536 << 256 << true;
    }
    void hostileXls()
    {
        QFETCH(int, sheets);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, small);
        QVERIFY(xlsfixture::write(file("claims.xls"), {sheets, quint32(rows), quint16(columns), small}));
        // The file itself stays under 64 << 10 = 65,536 bytes, so the refusal rests on the claimed
        // cells and not on the file's size.
        QVERIFY(QFileInfo(file("claims.xls")).size() < 64 << 10);
        refusedAsTooLarge(file("claims.xls"));
    }

    // Claims within the limits are read: the cells decide what the rows hold.
    void xlsClaimsWithinLimits_data()
    {
        QTest::addColumn<bool>("small");
        QTest::newRow("stream in sectors") << false;
        QTest::newRow("stream in the mini stream") << true;
    }
    void xlsClaimsWithinLimits()
    {
        QFETCH(bool, small);
        // Three sheets each claiming 4000 × 100 = 400,000 cells are read, and each yields only the
        // three rows it holds; the third sheet's name is "学生3".
        QVERIFY(xlsfixture::write(file("fine.xls"), {3, 4000, 100, small}));
        const Workbook book = Workbook::read(file("fine.xls"));
        QCOMPARE(book.sheets.size(), 3);
        for (const WorkbookSheet &sheet : book.sheets)
            QCOMPARE(sheet.rows, (QList<QStringList>{{"学号", "姓名", "出生日期"},
                                                     {"012", "张三", "2024-01-01"},
                                                     {"13", "12000000000000", "77.5"}}));
        QCOMPARE(book.sheets[2].name, QString("学生3"));
    }

    // The file is written into a folder made for the write alone: a link
    // planted under a name beside the target is never followed.
    void writeFollowsNoPlantedLink()
    {
        const QString victim = file("victim.txt");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly | QIODevice::Truncate));
        v.write("keep me");
        v.close();
        const QString target = file("planted.xlsx");
        // A link named planted.xlsx.part points at victim.txt; writing planted.xlsx must leave the
        // victim's "keep me" untouched.
        QVERIFY(QFile::link(victim, target + ".part"));
        Workbook::writeRows(target, {{"学号"}, {"012"}});
        QCOMPARE(Workbook::readFirstSheet(target), (QList<QStringList>{{"学号"}, {"012"}}));
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep me"));
        // Hidden entries and every entry kind are listed so the link itself counts; both names
        // must remain, the written file and the untouched link.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter("planted"),
                 (QStringList{"planted.xlsx", "planted.xlsx.part"}));
    }

    void gridToExcel()
    {
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({"学号", "内部", "姓名"});
        model.appendRow({new QStandardItem("012"), new QStandardItem("x"), new QStandardItem("张三")});
        model.appendRow({new QStandardItem("13"), new QStandardItem("y"), new QStandardItem("李四")});
        QTableView grid;
        grid.setModel(&model);
        // Column 1 is hidden and 姓名 is moved to the front, so the export must follow what the grid
        // shows: visible columns only, in display order.
        grid.setColumnHidden(1, true);
        grid.horizontalHeader()->moveSection(2, 0);

        QVERIFY(grid_to_excel(&grid, file("grid.xlsx")));
        QCOMPARE(Workbook::readFirstSheet(file("grid.xlsx")),
                 (QList<QStringList>{{"姓名", "学号"}, {"张三", "012"}, {"李四", "13"}}));

        // With no rows left, the file still holds the title row.
        model.removeRows(0, 2);
        QVERIFY(grid_to_excel(&grid, file("empty.xlsx")));
        QCOMPARE(Workbook::readFirstSheet(file("empty.xlsx")), (QList<QStringList>{{"姓名", "学号"}}));

        // A folder that does not exist makes the export return false; so does a view with no
        // model, which also leaves no file behind.
        QVERIFY(!grid_to_excel(&grid, m_dir.filePath("no/such/folder/x.xlsx")));
        QTableView noModel;
        QVERIFY(!grid_to_excel(&noModel, file("none.xlsx")));
        QVERIFY(!QFile::exists(file("none.xlsx")));
    }

    // Correctness at the size of a school's whole roll; its speed is measured in bench/.
    void largeWorkbook()
    {
        QList<QStringList> rows;
        // 10000 rows × 35 columns = 350,000 cells: column 0 holds texts with a leading zero ("00",
        // "01", …), columns with c % 3 ≠ 0 hold numbers such as row 2, column 1 → "71", and
        // columns 3, 6, … hold texts like "文本3".
        for (int r = 0; r < 10000; ++r) {
            QStringList cells;
            for (int c = 0; c < 35; ++c)
                cells << (c == 0 ? QString("0%1").arg(r) : c % 3 ? QString::number(r * 35 + c) : QString("文本%1").arg(c));
            rows << cells;
        }
        Workbook::writeRows(file("large.xlsx"), rows);
        QCOMPARE(Workbook::readFirstSheet(file("large.xlsx")), rows);
    }
};

QTEST_MAIN(WorkbookTest)
#include "tst_workbook.moc"
