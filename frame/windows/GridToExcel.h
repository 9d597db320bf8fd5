#pragma once
// A grid's rows to an .xlsx file.
//   const QString file = frame::askExcelFileName(this);
//   if (!file.isEmpty()) grid_to_excel(grid, file) ? "导出成功！" : ...;
// The caller shows its own messages, or lets exportGridAsked do the whole command.
#include <QString>
#include <functional>

class QTableView;
class QWidget;

namespace frame {

// The filter of every export dialog.
inline const QString kExcelFilter = QStringLiteral("MS Excel(*.xlsx)");
// The filter of every dialog that reads a workbook.
inline const QString kExcelReadFilter = QStringLiteral("Microsoft Excel (*.xls *.xlsx *.XLS *.XLSX)");

// Writes the grid's column titles (visible columns, in their shown order) and
// then every row of its model, fetching rows not yet loaded. Texts beginning
// with "0" stay text. False when there is no model or the file cannot be written.
bool grid_to_excel(const QTableView *grid, const QString &fileName);

// A save dialog offering "*.xlsx"; the name gets ".xlsx" when it has no suffix.
// Empty when the operator cancels.
QString askExcelFileName(QWidget *parent, const QString &caption = QStringLiteral("导出到Excel"),
                         const QString &suggestedName = {});

// An open dialog offering workbooks to read (.xls, .xlsx). Empty when the operator cancels.
QString askExcelFileToRead(QWidget *parent, const QString &caption = QStringLiteral("选择Excel文件"));

// What an export says once it wrote the file the clerk chose: that it went
// well, and where the file is ("导出成功！工作簿已保存到：..." for a workbook).
QString exportedTo(const QString &file);

// The usual "导出到Excel中" command: asks for the file (suggesting the name),
// writes the grid and says "导出成功！", or that the file could not be written.
void exportGridAsked(QWidget *parent, const QTableView *grid, const QString &suggestedName);

// Shows the clerk a workbook, as a spreadsheet program opened by the program
// would: `write` (which may throw WorkbookError) writes it to a scratch file
// that the desktop's program for workbooks opens; the file stays while the
// program runs. Where nothing can open it, the clerk is asked where to save it
// (suggesting the name) and told where it went. Says "导出成功！" or why not;
// false when the workbook was neither shown nor saved.
bool showWorkbook(QWidget *parent, const QString &suggestedName, const std::function<void(const QString &)> &write);

} // namespace frame
