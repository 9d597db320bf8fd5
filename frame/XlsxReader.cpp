// .xlsx files: a zip of XML parts (workbook, relationships, shared strings,
// styles, one part per sheet), unpacked with minizip and read with WorkbookXml.
// minizip is the zip library the workbook writer packs with too; QuaZip carries its own
// copy of the same function names, so the two cannot share one process.
//
// A file is untrusted input: parts that unpack past a limit, and cell
// references beyond the spreadsheet grid or filling more cells than any school
// list needs, are refused before they can take the machine's memory.
#include "WorkbookCells.h"
#include "WorkbookReaders.h"
#include "WorkbookXml.h"

#include <QFile>
#include <QHash>
#include <charconv>
#include <minizip/unzip.h>

namespace frame::workbookreaders {

using namespace workbookcells;
using workbookxml::WorkbookXml;
constexpr auto same = &WorkbookXml::same;

namespace {

// The spreadsheet grid: 1,048,576 rows of 16,384 columns (A..XFD).
constexpr qint64 kGridRows = 1048576;
constexpr qint64 kGridColumns = 16384;

struct Styles {
    QList<DateKind> cellKinds; // by style index
};

class XlsxFile {
public:
    explicit XlsxFile(const QString &path) : m_path(path)
    {
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        if (!m_zip)
            throw WorkbookError(QStringLiteral("文件不是有效的 Excel 工作簿：%1").arg(path));
    }
    ~XlsxFile() { unzClose(m_zip); }
    XlsxFile(const XlsxFile &) = delete;
    XlsxFile &operator=(const XlsxFile &) = delete;

    bool has(const QString &part) { return locate(part); }

    // Unpacks one part and hands a reader over it to `read`.
    template <class F>
    void parse(const QString &part, F &&read)
    {
        const QByteArray data = contents(part);
        WorkbookXml xml(data);
        read(xml);
        if (xml.failed())
            throw broken();
    }

    WorkbookError broken() const { return WorkbookError(QStringLiteral("Excel 工作簿已损坏，无法读取：%1").arg(m_path)); }
    WorkbookError tooLarge() const { return workbookreaders::tooLarge(m_path); }
    WorkbookError outsideGrid() const
    {
        return WorkbookError(
            QStringLiteral("Excel 工作簿中的行号或单元格位置无效或超出工作表的行列范围，无法读取：%1").arg(m_path));
    }

private:
    bool locate(const QString &part)
    {
        return unzLocateFile(m_zip, part.toUtf8().constData(), 2 /* case-insensitive */) == UNZ_OK;
    }

    // The sizes written in the zip are the file's own claims: the limits count
    // the bytes actually unpacked.
    QByteArray contents(const QString &part)
    {
        if (!locate(part) || unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw broken();
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        const qint64 limit = qMin(kMaxPartBytes, kMaxTotalBytes - m_unpacked);
        QByteArray data(qsizetype(qMin<quint64>(info.uncompressed_size, quint64(limit)) + 1), Qt::Uninitialized);
        qsizetype filled = 0;
        int n = 0;
        for (;;) {
            if (filled == data.size()) {
                if (filled > limit) {
                    unzCloseCurrentFile(m_zip);
                    throw tooLarge();
                }
                data.resize(qsizetype(qMin<qint64>(qint64(data.size()) * 2, limit + 1)));
            }
            n = unzReadCurrentFile(m_zip, data.data() + filled, unsigned(qMin<qsizetype>(data.size() - filled, 1 << 30)));
            if (n <= 0)
                break;
            filled += n;
        }
        const int closed = unzCloseCurrentFile(m_zip); // checks the CRC
        if (n < 0 || closed != UNZ_OK)
            throw broken();
        if (filled > limit)
            throw tooLarge();
        m_unpacked += filled;
        data.truncate(filled);
        return data;
    }

    QString m_path;
    unzFile m_zip = nullptr;
    qint64 m_unpacked = 0;
};

// "worksheets/sheet1.xml" relative to xl/, or "/xl/worksheets/sheet1.xml".
QString partPath(const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    while (path.contains(QStringLiteral("/../"))) {
        const int at = path.indexOf(QStringLiteral("/../"));
        const int start = path.lastIndexOf(u'/', at - 1);
        path.remove(start + 1, at + 4 - start - 1);
    }
    return path;
}

// A non-negative whole number; -1 when `text` is not one or exceeds `max`.
qint64 wholeNumber(QByteArrayView text, qint64 max)
{
    if (text.isEmpty())
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        if (value > max)
            return -1;
    }
    return value;
}

// A cell reference ("AB12", "$AB$12") as 1-based column and row; 0 for a part
// that is absent. False when it is malformed or lies outside the grid.
bool parseReference(QByteArrayView ref, qint64 *column, qint64 *row)
{
    qsizetype i = 0;
    if (i < ref.size() && ref.at(i) == '$')
        ++i;
    qint64 col = 0;
    for (; i < ref.size(); ++i) {
        const char c = ref.at(i) & ~0x20; // upper case for letters
        if (c < 'A' || c > 'Z')
            break;
        col = col * 26 + (c - 'A' + 1);
        if (col > kGridColumns)
            return false;
    }
    if (i < ref.size() && ref.at(i) == '$')
        ++i;
    const QByteArrayView digits = ref.sliced(i);
    const qint64 r = digits.isEmpty() ? 0 : wholeNumber(digits, kGridRows);
    if (r < 0 || (!digits.isEmpty() && r == 0))
        return false;
    *column = col;
    *row = r;
    return true;
}

// Text of a <si> or <is>: its <t> runs, without phonetic guides.
QString readRichText(WorkbookXml &xml)
{
    const QByteArray end = xml.name().toByteArray();
    QString text;
    int skip = 0;
    while (xml.next()) {
        if (xml.isStart("rPh") || xml.isStart("phoneticPr"))
            ++skip;
        else if (xml.isEnd("rPh") || xml.isEnd("phoneticPr"))
            --skip;
        else if (xml.isStart("t") && !skip)
            text += xml.elementText();
        else if (xml.isEnd(end))
            break;
    }
    return text;
}

QStringList readSharedStrings(WorkbookXml &xml, const XlsxFile &file)
{
    QStringList out;
    while (xml.next()) {
        if (!xml.isStart("si"))
            continue;
        if (out.size() >= kMaxCells)
            throw file.tooLarge();
        out << readRichText(xml);
    }
    return out;
}

Styles readStyles(WorkbookXml &xml)
{
    QHash<int, DateKind> custom;
    Styles styles;
    bool inCellXfs = false;
    while (xml.next()) {
        if (xml.isStart("numFmt")) {
            custom.insert(xml.attribute("numFmtId").toInt(), dateKindOfFormat(xml.attributeText("formatCode")));
        } else if (xml.isStart("cellXfs")) {
            inCellXfs = true;
        } else if (xml.isEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart("xf")) {
            const int id = xml.attribute("numFmtId").toInt();
            styles.cellKinds << (custom.contains(id) ? custom.value(id) : dateKindOfBuiltinFormat(id));
        }
    }
    return styles;
}

// True for a whole number of up to 15 digits written without a leading zero
// or sign noise, whose text is what numberText() would make of it.
bool isPlainWhole(QByteArrayView raw)
{
    const qsizetype first = raw.startsWith('-') ? 1 : 0;
    const qsizetype digits = raw.size() - first;
    if (digits < 1 || digits > 15)
        return false;
    if (raw.at(first) == '0')
        return raw.size() == 1;
    for (qsizetype i = first; i < raw.size(); ++i)
        if (raw.at(i) < '0' || raw.at(i) > '9')
            return false;
    return true;
}

// A number cell's text. Plain whole numbers (most cells of a school list)
// are their own text; others go through the double the spreadsheet stored.
QString numberCellText(QByteArrayView raw, DateKind kind, bool date1904)
{
    if (kind == DateKind::None && isPlainWhole(raw))
        return QString::fromLatin1(raw);
    const QByteArrayView trimmed = raw.trimmed();
    double number = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    if (trimmed.isEmpty() || error != std::errc() || end != trimmed.data() + trimmed.size())
        return QString::fromUtf8(raw);
    return serialDateText(number, kind, date1904);
}

struct SheetContext {
    const XlsxFile &file;
    const QStringList &shared;
    const Styles &styles;
    bool date1904;
    TextBudget &text;
};

QList<QStringList> readSheet(WorkbookXml &xml, const SheetContext &context)
{
    QList<QStringList> rows;
    qint64 row = 0, col = 0; // 1-based; 0 before the first row or cell
    qint64 lastRow = 0, widest = 0;
    qsizetype rowWidthHint = 0;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        const QByteArrayView name = xml.name();
        if (same(name, "row")) {
            const QByteArrayView r = xml.attribute("r");
            const qint64 number = r.isNull() ? row + 1 : wholeNumber(r, kGridRows);
            if (number <= 0 || number > kGridRows)
                throw context.file.outsideGrid();
            row = number;
            col = 0;
            continue;
        }
        if (same(name, "dimension")) {
            // Only a claim beyond the grid is refused: the cells themselves are what gets read.
            const QByteArrayView ref = xml.attribute("ref");
            const qsizetype colon = ref.indexOf(':');
            qint64 c = 0, r = 0;
            if (!parseReference(colon < 0 ? ref : ref.first(colon), &c, &r)
                || (colon >= 0 && !parseReference(ref.sliced(colon + 1), &c, &r)))
                throw context.file.outsideGrid();
            continue;
        }
        if (!same(name, "c"))
            continue;
        const QByteArrayView ref = xml.attribute("r");
        if (ref.isNull()) {
            if (++col > kGridColumns)
                throw context.file.outsideGrid();
        } else {
            qint64 c = 0, r = 0;
            if (!parseReference(ref, &c, &r))
                throw context.file.outsideGrid();
            col = c ? c : col + 1;
            if (r)
                row = r;
        }
        if (row == 0)
            row = 1;
        const QByteArrayView type = xml.attribute("t");
        const QByteArrayView styleText = xml.attribute("s");
        const qint64 style = styleText.isNull() ? 0 : wholeNumber(styleText, 1 << 20);

        QByteArrayView raw;
        QString inlineText;
        bool haveValue = false, haveInline = false;
        while (xml.next() && !xml.isEnd("c")) {
            if (xml.isStart("v")) {
                raw = xml.rawElementText();
                if (raw.isNull()) {
                    inlineText = xml.elementText();
                    haveInline = true;
                }
                haveValue = true;
            } else if (xml.isStart("is")) {
                inlineText = readRichText(xml);
                haveValue = haveInline = true;
            } else if (xml.isStart()) {
                xml.skipElement(); // formulas and extensions
            }
        }
        if (!haveValue || xml.failed())
            continue;

        QString text;
        if (same(type, "s")) {
            const qint64 index = haveInline ? wholeNumber(inlineText.toLatin1(), kMaxCells) : wholeNumber(raw.trimmed(), kMaxCells);
            text = index >= 0 ? context.shared.value(qsizetype(index)) : QString();
        } else if (haveInline) {
            text = inlineText;
        } else if (same(type, "str") || same(type, "inlineStr") || same(type, "e")) {
            bool ok = true;
            text = WorkbookXml::decode(raw, &ok);
            if (!ok)
                throw context.file.broken();
        } else if (same(type, "b")) {
            text = raw.trimmed() == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (same(type, "d")) {
            text = QString::fromUtf8(raw.first(qMin<qsizetype>(raw.size(), 10)));
        } else {
            const DateKind kind = style >= 0 ? context.styles.cellKinds.value(style, DateKind::None) : DateKind::None;
            text = numberCellText(raw, kind, context.date1904);
        }
        if (text.isEmpty())
            continue;
        context.text.take(text.size());
        lastRow = qMax(lastRow, row);
        widest = qMax(widest, col);
        if (lastRow * widest > kMaxCells)
            throw context.file.tooLarge();
        while (rows.size() < row)
            rows.append(QStringList());
        QStringList &cells = rows[row - 1];
        if (cells.isEmpty())
            cells.reserve(qMax(rowWidthHint, qsizetype(col)));
        while (cells.size() < col)
            cells.append(QString());
        cells[col - 1] = std::move(text);
        rowWidthHint = qMax(rowWidthHint, cells.size());
    }
    return rows;
}

} // namespace

Workbook readXlsx(const QString &path)
{
    XlsxFile file(path);

    QStringList sheetNames;
    QList<QByteArray> relIds; // each sheet's relationship id
    bool date1904 = false;
    file.parse("xl/workbook.xml", [&](WorkbookXml &xml) {
        while (xml.next()) {
            if (xml.isStart("workbookPr")) {
                const QByteArrayView v = xml.attribute("date1904");
                date1904 = v == "1" || v == "true";
            } else if (xml.isStart("sheet")) {
                sheetNames.append(xml.attributeText("name"));
                relIds.append(xml.attribute("id").toByteArray());
            }
        }
    });

    QHash<QByteArray, QString> targets;
    QString sharedPart, stylesPart;
    file.parse("xl/_rels/workbook.xml.rels", [&](WorkbookXml &xml) {
        while (xml.next()) {
            if (!xml.isStart("Relationship"))
                continue;
            const QString target = partPath(xml.attributeText("Target"));
            const QByteArrayView type = xml.attribute("Type");
            targets.insert(xml.attribute("Id").toByteArray(), target);
            if (type.endsWith("/sharedStrings"))
                sharedPart = target;
            else if (type.endsWith("/styles"))
                stylesPart = target;
        }
    });

    QStringList shared;
    if (sharedPart.isEmpty() && file.has("xl/sharedStrings.xml"))
        sharedPart = "xl/sharedStrings.xml";
    if (!sharedPart.isEmpty())
        file.parse(sharedPart, [&](WorkbookXml &xml) { shared = readSharedStrings(xml, file); });
    Styles styles;
    if (stylesPart.isEmpty() && file.has("xl/styles.xml"))
        stylesPart = "xl/styles.xml";
    if (!stylesPart.isEmpty())
        file.parse(stylesPart, [&](WorkbookXml &xml) { styles = readStyles(xml); });

    Workbook book;
    TextBudget text(path);
    const SheetContext context{file, shared, styles, date1904, text};
    for (int i = 0; i < sheetNames.size(); ++i) {
        const QString part = targets.value(relIds.value(i));
        if (part.isEmpty())
            throw file.broken();
        WorkbookSheet sheet{sheetNames[i], {}};
        file.parse(part, [&](WorkbookXml &xml) { sheet.rows = readSheet(xml, context); });
        squareRows(sheet.rows);
        book.sheets.append(sheet);
    }
    return book;
}

} // namespace frame::workbookreaders
