#pragma once
// Spreadsheet files as rows of text cells.
//
//   const frame::Workbook book = frame::Workbook::read(path);      // .xls or .xlsx, throws WorkbookError
//   for (const QStringList &row : book.sheets.value(0).rows) ...
//
//   frame::Workbook out;
//   out.sheets.append({"成绩", rows});
//   out.write(path);                                               // .xlsx, throws WorkbookError
//
// Reading: every sheet from its first row to its last used row, each row as
// wide as the sheet's widest row (empty cells are empty texts). Whole numbers
// come as plain digits (never 1.2E+13), other numbers with up to 15 significant
// digits, dates as yyyy-MM-dd (with " HH:mm:ss" when the format shows a time),
// times as HH:mm:ss, booleans as TRUE/FALSE.
// Writing: a text that reads back unchanged as a number is written as a number,
// except texts beginning with "0" (codes such as "012"), which stay text.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace frame {

class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    // A message for the operator, naming the file.
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct WorkbookSheet {
    QString name;
    QList<QStringList> rows;
    // Columns (from 0) written as text whatever they hold: codes, telephone numbers.
    QSet<int> textColumns;
};

struct Workbook {
    QList<WorkbookSheet> sheets;

    // The format is told by the file's content, not its name.
    static Workbook read(const QString &path);
    void write(const QString &path) const;

    // The rows of the first sheet; an empty list for a workbook without sheets.
    static QList<QStringList> readFirstSheet(const QString &path);
    static void writeRows(const QString &path, const QList<QStringList> &rows,
                          const QString &sheetName = QStringLiteral("Sheet1"));
};

} // namespace frame
