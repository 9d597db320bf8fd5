#pragma once
// The two file readers behind Workbook::read; both throw WorkbookError.
#include "Workbook.h"

namespace frame::workbookreaders {

Workbook readXlsx(const QString &path);
Workbook readXls(const QString &path);

// Pads every row of a sheet to its widest row and drops empty rows at its end.
void squareRows(QList<QStringList> &rows);

} // namespace frame::workbookreaders
