/*
 * Writes sheets of text into an .xlsx zip with minizip. writeXlsx builds the content types, the
 * package and workbook relationships, the workbook and a one-style stylesheet in memory. It then
 * streams each sheet through writeSheet between Zip::begin and Zip::end, so the sheet's writes
 * land in that entry. Zip keeps a single success flag: after the first failed call, later calls do
 * nothing. Cells go out as plain numbers or inline strings, with no shared strings part.
 */
#include "XlsxWriter.h"
#include "WorkbookCells.h"

#include <QDateTime>
#include <QFile>
#include <minizip/zip.h>

namespace frame::xlsxwriter {

namespace {

// The spreadsheet grid and the longest text a cell holds.
constexpr qsizetype kMaxRows = 1048576;
// Rows and columns beyond these bounds are dropped; kMaxCellText cuts each text, counted in UTF-16
// units.
constexpr qsizetype kMaxColumns = 16384;
constexpr qsizetype kMaxCellText = 32767;
// Deflate's fastest level: on a sheet of numbers and short texts it packs
// nearly as tight as the default at a fraction of the time.
constexpr int kDeflateLevel = 1;
// Bytes gathered before they go to the zip.
constexpr qsizetype kFlushAt = 1 << 18;

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kPackageRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// A text as XML character data: markup characters escaped, a carriage return
// kept as a reference (parsers turn a bare one into a line feed), characters
// XML cannot carry written as the spreadsheet's _xHHHH_ escapes, and unpaired
// surrogates replaced.
void appendEscaped(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    // Example: "é" (U+00E9) gives the bytes C3 A9, U+0001 gives "_x0001_", and the surrogate pair
    // for U+1F600 gives F0 9F 98 80.
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = text[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            case '\r': out += "&#13;"; continue;
            case '\t':
            case '\n': out += char(u); continue;
            default:
                if (u < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(u));
                    out += escape;
                } else {
                    out += char(u);
                }
                continue;
            }
        }
        // A high surrogate joins a following low one into one code point; a surrogate without its
        // partner, U+FFFE and U+FFFF all become U+FFFD.
        if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(char16_t(u), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            u = 0xFFFD;
        }
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

// A leading or trailing blank makes writeSheet ask for xml:space="preserve", so XML readers keep
// the blank.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Column letters: A .. Z, AA .. XFD.
QByteArray columnName(qsizetype column)
{
    QByteArray name;
    for (qsizetype c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(char('A' + (c - 1) % 26));
    return name;
}

class Zip {
public:
    // Every entry carries the local time taken here, with the month stored 0-based as minizip's
    // date fields expect. A failed open leaves m_zip null, which ok() reports.
    explicit Zip(const QString &path) : m_zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
    {
        const QDateTime now = QDateTime::currentDateTime();
        m_info.tmz_date = {uInt(now.time().second()), uInt(now.time().minute()), uInt(now.time().hour()),
                           uInt(now.date().day()), uInt(now.date().month() - 1), uInt(now.date().year())};
    }
    // Closes only an archive that close() has not already closed, since close() clears m_zip.
    ~Zip()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }
    bool ok() const { return m_zip && m_ok; }

    void begin(const char *name)
    {
        m_ok = m_ok && m_zip
               && zipOpenNewFileInZip64(m_zip, name, &m_info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        kDeflateLevel, 0)
                      == ZIP_OK;
    }
    void write(const QByteArray &data)
    {
        // An empty buffer makes no library call and leaves the flag as it was.
        m_ok = m_ok && (data.isEmpty() || zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) == ZIP_OK);
    }
    void end() { m_ok = m_ok && zipCloseFileInZip(m_zip) == ZIP_OK; }
    void part(const char *name, const QByteArray &data)
    {
        begin(name);
        write(data);
        end();
    }
    bool close()
    {
        // The archive is closed even after an earlier failure; the result is false if any step or
        // the close itself failed.
        const bool closed = m_zip && zipClose(m_zip, nullptr) == ZIP_OK;
        m_zip = nullptr;
        return m_ok && closed;
    }

private:
    zipFile m_zip;
    zip_fileinfo m_info{};
    bool m_ok = true;
};

// Writes one sheet's XML into the entry the caller has opened. A first pass finds width, one past
// the rightmost non-empty cell in any row, and lastRow, the last row holding such a cell. Trailing
// empty rows and columns are dropped. Example: the rows ["a", "", ""], ["", "b"] and [] give width
// 2 and lastRow 2, so the dimension is "A1:B2".
void writeSheet(Zip &zip, const WorkbookSheet &sheet, bool first)
{
    const QList<QStringList> &rows = sheet.rows;
    const qsizetype rowCount = qMin(rows.size(), kMaxRows);
    qsizetype width = 0, lastRow = 0;
    for (qsizetype r = 0; r < rowCount; ++r) {
        const QStringList &cells = rows[r];
        for (qsizetype c = qMin(cells.size(), kMaxColumns) - 1; c >= 0; --c)
            if (!cells[c].isEmpty()) {
                width = qMax(width, c + 1);
                lastRow = r + 1;
                break;
            }
    }
    QList<QByteArray> columns;
    columns.reserve(width);
    for (qsizetype c = 0; c < width; ++c)
        columns << columnName(c);
    // Columns listed in textColumns keep numeric-looking text as strings; indices outside the
    // width are ignored.
    QList<bool> textColumn(width, false);
    for (const int c : sheet.textColumns)
        if (c >= 0 && c < width)
            textColumn[c] = true;

    QByteArray out;
    out.reserve(kFlushAt + 4 * kMaxCellText + 256);
    out += kXmlHead;
    out += "<worksheet xmlns=\"";
    out += kMainNs;
    out += "\" xmlns:r=\"";
    out += kRelNs;
    out += "\"><dimension ref=\"";
    // A sheet without any non-empty cell still gets the dimension "A1".
    out += width == 0 ? QByteArray("A1") : "A1:" + columns.last() + QByteArray::number(lastRow);
    out += "\"/><sheetViews><sheetView workbookViewId=\"0\"";
    if (first)
        out += " tabSelected=\"1\"";
    out += "/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";

    QByteArray rowNumber;
    for (qsizetype r = 0; r < lastRow; ++r) {
        const QStringList &cells = rows[r];
        const qsizetype n = qMin(cells.size(), width);
        bool open = false;
        for (qsizetype c = 0; c < n; ++c) {
            const QString &text = cells[c];
            if (text.isEmpty())
                continue;
            // A row element opens only at the row's first non-empty cell, so empty rows and empty
            // cells are left out of the XML.
            if (!open) {
                rowNumber = QByteArray::number(r + 1);
                out += "<row r=\"";
                out += rowNumber;
                out += "\">";
                open = true;
            }
            out += "<c r=\"";
            out += columns[c];
            out += rowNumber;
            double number = 0;
            if (!textColumn[c] && workbookcells::writesAsNumber(text, &number)) {
                // The text reads back as this very number, so it is the number's own spelling.
                out += "\"><v>";
                // The text is copied as the value, one byte per character.
                for (const QChar ch : text)
                    out += char(ch.unicode());
                out += "</v></c>";
                continue;
            }
            // Cutting at 32,767 units can split a surrogate pair, and appendEscaped then turns the
            // lone half into U+FFFD. The text is non-empty here, so front() and back() exist.
            const QStringView shown = QStringView(text).left(kMaxCellText);
            out += isBlank(shown.front()) || isBlank(shown.back()) ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                                                   : "\" t=\"inlineStr\"><is><t>";
            appendEscaped(out, shown);
            out += "</t></is></c>";
        }
        if (open)
            out += "</row>";
        // Once the buffer passes 262,144 bytes (1 << 18), it goes to the zip after the current
        // row, so the buffer holds about that much plus one row.
        if (out.size() >= kFlushAt) {
            zip.write(out);
            out.clear();
        }
    }
    out += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
    zip.write(out);
}

} // namespace

// Sheet n (1-based) becomes xl/worksheets/sheetN.xml with sheetId n and relationship rIdN, and
// styles takes the next id: two sheets give rId1, rId2 and rId3 for styles. A name missing from
// names becomes empty; names are escaped like cell text, which also covers the attribute's quotes.
bool writeXlsx(const QString &path, const QList<WorkbookSheet> &sheets, const QStringList &names)
{
    Zip zip(path);
    if (!zip.ok())
        return false;

    QByteArray types = kXmlHead;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QByteArray book = kXmlHead;
    book += QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs
            + "\"><bookViews><workbookView/></bookViews><sheets>";
    QByteArray bookRels = kXmlHead;
    bookRels += QByteArray("<Relationships xmlns=\"") + kPackageRelNs + "\">";
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        const QByteArray n = QByteArray::number(s + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n
                 + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"";
        appendEscaped(book, names.value(s));
        book += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        bookRels += "<Relationship Id=\"rId" + n + "\" Type=\"" + QByteArray(kRelNs) + "/worksheet\" Target=\"worksheets/sheet"
                    + n + ".xml\"/>";
    }
    types += "</Types>";
    book += "</sheets></workbook>";
    bookRels += "<Relationship Id=\"rId" + QByteArray::number(sheets.size() + 1) + "\" Type=\"" + QByteArray(kRelNs)
                + "/styles\" Target=\"styles.xml\"/></Relationships>";

    QByteArray rels = kXmlHead;
    rels += QByteArray("<Relationships xmlns=\"") + kPackageRelNs + "\"><Relationship Id=\"rId1\" Type=\"" + kRelNs
            + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    QByteArray styles = kXmlHead;
    styles += QByteArray("<styleSheet xmlns=\"") + kMainNs
              + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
                "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
                "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
                "</styleSheet>";

    // The fixed parts go in first; each sheet part is then opened, filled by writeSheet in flushed
    // chunks and closed before the next one begins.
    zip.part("[Content_Types].xml", types);
    zip.part("_rels/.rels", rels);
    zip.part("xl/workbook.xml", book);
    zip.part("xl/_rels/workbook.xml.rels", bookRels);
    zip.part("xl/styles.xml", styles);
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        zip.begin(("xl/worksheets/sheet" + QByteArray::number(s + 1) + ".xml").constData());
        writeSheet(zip, sheets[s], s == 0);
        zip.end();
    }
    // False if opening the archive, any part, any write or the final close failed.
    return zip.close();
}

} // namespace frame::xlsxwriter
