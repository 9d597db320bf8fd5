#pragma once
// The two file readers behind Workbook::read; both throw WorkbookError.
//
// A file is untrusted input: both readers refuse, with one message, files that
// would take more of the machine than any school list needs.
#include "Workbook.h"

namespace frame::workbookreaders {

// A sheet's cells as rows × widest row (for .xls: the area a sheet claims).
constexpr qint64 kMaxCells = 5'000'000;
// The text of all cells of a workbook together, in characters: a text kept
// once in a file and shown in many cells counts once for each.
constexpr qint64 kMaxTextChars = 100'000'000;
// Unpacked bytes of one part of an .xlsx, and of all parts read; for .xls the
// file itself and the memory its claimed cells take.
constexpr qint64 kMaxPartBytes = 128ll << 20;
constexpr qint64 kMaxTotalBytes = 384ll << 20;

inline WorkbookError tooLarge(const QString &path)
{
    return WorkbookError(QStringLiteral("Excel 工作簿过大（一个工作表超过 %1 个单元格、全部单元格文字超过 %2 万字，"
                                        "或解压后一个部分超过 %3 MB、全部超过 %4 MB），无法读取：%5")
                             .arg(kMaxCells)
                             .arg(kMaxTextChars / 10000)
                             .arg(kMaxPartBytes >> 20)
                             .arg(kMaxTotalBytes >> 20)
                             .arg(path));
}

// Counts the text of the cells read against kMaxTextChars.
class TextBudget {
public:
    explicit TextBudget(const QString &path) : m_path(path) {}
    void take(qsizetype characters)
    {
        m_left -= characters;
        if (m_left < 0)
            throw tooLarge(m_path);
    }

private:
    QString m_path;
    qint64 m_left = kMaxTextChars;
};

Workbook readXlsx(const QString &path);
Workbook readXls(const QString &path);

// Pads every row of a sheet to its widest row and drops empty rows at its end.
void squareRows(QList<QStringList> &rows);

} // namespace frame::workbookreaders
