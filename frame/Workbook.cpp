/*
 * Reads a workbook by checking its first bytes and handing the path to the matching reader. Writes
 * a workbook as .xlsx into a private folder, which is committed only after the writer succeeds.
 * Sheet names are cleaned and made unique before writing, and squareRows trims and pads the rows a
 * reader collects.
 */
#include "Workbook.h"
#include "PrivateFolderWrite.h"
#include "WorkbookReaders.h"
#include "XlsxWriter.h"

#include <QFile>
#include <algorithm>

namespace frame {

namespace workbookreaders {

void squareRows(QList<QStringList> &rows)
{
    const auto isEmpty = [](const QStringList &row) {
        return std::all_of(row.cbegin(), row.cend(), [](const QString &c) { return c.isEmpty(); });
    };
    // Trailing empty rows go first, while an empty row between filled ones stays. For example,
    // [[a,"",""],[b,c],["",""]] loses its last row; the first row then trims to [a], the width is
    // 2, and that row is padded back to [a,""].
    while (!rows.isEmpty() && isEmpty(rows.last()))
        rows.removeLast();
    qsizetype width = 0;
    for (QStringList &row : rows) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        width = qMax(width, row.size());
    }
    for (QStringList &row : rows)
        while (row.size() < width)
            row.append(QString());
}

} // namespace workbookreaders

Workbook Workbook::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("无法打开文件：%1").arg(path));
    const QByteArray head = file.read(8);
    file.close();
    // Only the content decides, whatever the extension: a ZIP signature goes to the .xlsx reader,
    // and the eight-byte compound-file signature goes to the .xls reader.
    if (head.startsWith("PK\x03\x04"))
        return workbookreaders::readXlsx(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return workbookreaders::readXls(path);
    throw WorkbookError(QStringLiteral("文件不是 Excel 工作簿（.xls 或 .xlsx）：%1").arg(path));
}

QList<QStringList> Workbook::readFirstSheet(const QString &path)
{
    const Workbook book = read(path);
    return book.sheets.isEmpty() ? QList<QStringList>() : book.sheets.first().rows;
}

namespace {

// Sheet names: at most 31 characters, none of []:*?/\ nor an apostrophe at
// either end (the spreadsheet would refuse the file), unique in the workbook.
QString sheetName(const QString &wanted, int index, QStringList &used)
{
    QString name = wanted;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u'_');
    name = name.left(31).trimmed();
    if (name.startsWith(u'\''))
        name[0] = u'_';
    if (name.endsWith(u'\''))
        name[name.size() - 1] = u'_';
    if (name.isEmpty())
        name = QStringLiteral("Sheet%1").arg(index + 1);
    QString unique = name;
    // Names are compared ignoring case and against earlier sheets, and the stem is cut so the
    // suffix still fits in 31 characters. A second "Sheet1" given as "sheet1" becomes "sheet1(2)",
    // and a 31-character name keeps 28 characters and adds "(2)".
    for (int n = 2; used.contains(unique, Qt::CaseInsensitive); ++n)
        unique = name.left(31 - QString::number(n).size() - 2) + QStringLiteral("(%1)").arg(n);
    used << unique;
    return unique;
}

} // namespace

void Workbook::write(const QString &path) const
{
    const auto failed = [&] { return WorkbookError(QStringLiteral("无法写入文件：%1").arg(path)); };
    // The file is written into a folder of this write alone.
    PrivateFolderWrite out(path, QStringLiteral("book.xlsx"));
    if (!out.isValid())
        throw failed();

    QStringList used;
    // A workbook without sheets still writes one empty sheet, which sheetName names "Sheet1".
    const QList<WorkbookSheet> toWrite = sheets.isEmpty() ? QList<WorkbookSheet>{WorkbookSheet{}} : sheets;
    QStringList names;
    for (int s = 0; s < toWrite.size(); ++s)
        names << sheetName(toWrite[s].name, s, used);
    if (!xlsxwriter::writeXlsx(out.filePath(), toWrite, names))
        throw failed();
    if (!out.commit())
        throw failed();
}

void Workbook::writeRows(const QString &path, const QList<QStringList> &rows, const QString &sheetName)
{
    Workbook book;
    book.sheets.append({sheetName, rows});
    book.write(path);
}

} // namespace frame
