// .xlsx files: a zip of XML parts (workbook, relationships, shared strings,
// styles, one part per sheet), read with minizip and QXmlStreamReader.
// minizip is the zip library libxlsxwriter writes with; QuaZip carries its own
// copy of the same function names, so the two cannot share one process.
#include "WorkbookCells.h"
#include "WorkbookReaders.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace frame::workbookreaders {

using namespace workbookcells;

namespace {

struct SheetRef {
    QString name;
    QString part;
};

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

    // Reads one part and hands a reader over it to `read`.
    template <class F>
    void parse(const QString &part, F &&read)
    {
        QXmlStreamReader xml(contents(part));
        read(xml);
        if (xml.hasError())
            throw broken();
    }

    WorkbookError broken() const { return WorkbookError(QStringLiteral("Excel 工作簿已损坏，无法读取：%1").arg(m_path)); }

private:
    bool locate(const QString &part)
    {
        return unzLocateFile(m_zip, part.toUtf8().constData(), 2 /* case-insensitive */) == UNZ_OK;
    }

    QByteArray contents(const QString &part)
    {
        if (!locate(part) || unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw broken();
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        QByteArray data;
        data.reserve(qsizetype(qMin<quint64>(info.uncompressed_size, 512u << 20)));
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        const int closed = unzCloseCurrentFile(m_zip); // checks the CRC
        if (n < 0 || closed != UNZ_OK)
            throw broken();
        return data;
    }

    QString m_path;
    unzFile m_zip = nullptr;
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

// Column letters of a cell reference ("AB12") as a 0-based index, -1 when absent.
int columnOf(QStringView ref)
{
    int col = 0, letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        col = col * 26 + (u - u'A' + 1);
        ++letters;
    }
    return letters ? col - 1 : -1;
}

int rowOf(QStringView ref)
{
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    return ok ? row - 1 : -1;
}

// Text of a <si> or <is>: its <t> runs, without phonetic guides.
QString readRichText(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    int skip = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
                ++skip;
            else if (xml.name() == u"t" && !skip)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
                --skip;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(QXmlStreamReader &xml)
{
    QStringList out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            out << readRichText(xml);
    }
    return out;
}

Styles readStyles(QXmlStreamReader &xml)
{
    QHash<int, DateKind> custom;
    Styles styles;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attrs = xml.attributes();
            if (xml.name() == u"numFmt") {
                custom.insert(attrs.value("numFmtId").toInt(), dateKindOfFormat(attrs.value("formatCode").toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                const int id = attrs.value("numFmtId").toInt();
                styles.cellKinds << (custom.contains(id) ? custom.value(id) : dateKindOfBuiltinFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return styles;
}

QList<QStringList> readSheet(QXmlStreamReader &xml, const QStringList &shared, const Styles &styles, bool date1904)
{
    QList<QStringList> rows;
    int row = -1, col = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value("r").toInt();
            row = r > 0 ? r - 1 : row + 1;
            col = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const auto attrs = xml.attributes();
        const QStringView ref = attrs.value("r");
        const int c = ref.isEmpty() ? -1 : columnOf(ref);
        col = c >= 0 ? c : col + 1;
        if (row < 0)
            row = ref.isEmpty() ? 0 : rowOf(ref);
        const QString type = attrs.value("t").toString();
        const int style = attrs.value("s").toInt();

        QString value;
        bool haveValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"v") {
                    value = xml.readElementText();
                    haveValue = true;
                } else if (xml.name() == u"is") {
                    value = readRichText(xml);
                    haveValue = true;
                } else {
                    xml.skipCurrentElement(); // formulas and extensions
                }
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        if (!haveValue || row < 0 || col < 0)
            continue;

        QString text;
        if (type == u"s") {
            text = shared.value(value.toInt());
        } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
            text = value;
        } else if (type == u"b") {
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"d") {
            text = value.left(10);
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                text = value;
            else
                text = serialDateText(number, styles.cellKinds.value(style, DateKind::None), date1904);
        }
        if (text.isEmpty())
            continue;
        while (rows.size() <= row)
            rows.append(QStringList());
        QStringList &cells = rows[row];
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
    }
    return rows;
}

} // namespace

Workbook readXlsx(const QString &path)
{
    XlsxFile file(path);

    QList<SheetRef> sheets;
    bool date1904 = false;
    QStringList relIds; // each sheet's relationship id
    file.parse("xl/workbook.xml", [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto attrs = xml.attributes();
            if (xml.name() == u"workbookPr") {
                const QStringView v = attrs.value("date1904");
                date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                sheets.append({attrs.value("name").toString(), {}});
                for (const QXmlStreamAttribute &a : attrs)
                    if (a.name() == u"id")
                        relIds.append(a.value().toString());
                if (relIds.size() < sheets.size())
                    relIds.append(QString());
            }
        }
    });

    QHash<QString, QString> targets;
    QString sharedPart, stylesPart;
    file.parse("xl/_rels/workbook.xml.rels", [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != u"Relationship")
                continue;
            const auto attrs = xml.attributes();
            const QString target = partPath(attrs.value("Target").toString());
            const QStringView type = attrs.value("Type");
            targets.insert(attrs.value("Id").toString(), target);
            if (type.endsWith(u"/sharedStrings"))
                sharedPart = target;
            else if (type.endsWith(u"/styles"))
                stylesPart = target;
        }
    });

    QStringList shared;
    if (sharedPart.isEmpty() && file.has("xl/sharedStrings.xml"))
        sharedPart = "xl/sharedStrings.xml";
    if (!sharedPart.isEmpty())
        file.parse(sharedPart, [&](QXmlStreamReader &xml) { shared = readSharedStrings(xml); });
    Styles styles;
    if (stylesPart.isEmpty() && file.has("xl/styles.xml"))
        stylesPart = "xl/styles.xml";
    if (!stylesPart.isEmpty())
        file.parse(stylesPart, [&](QXmlStreamReader &xml) { styles = readStyles(xml); });

    Workbook book;
    for (int i = 0; i < sheets.size(); ++i) {
        const QString part = targets.value(relIds.value(i));
        if (part.isEmpty())
            throw file.broken();
        WorkbookSheet sheet{sheets[i].name, {}};
        file.parse(part, [&](QXmlStreamReader &xml) { sheet.rows = readSheet(xml, shared, styles, date1904); });
        squareRows(sheet.rows);
        book.sheets.append(sheet);
    }
    return book;
}

} // namespace frame::workbookreaders
