#pragma once
// Writing .xlsx files: the sheet parts are made here as XML text and zipped
// with minizip at a light deflate level (a school list written in a blink
// matters more than a file a third smaller).
#include "Workbook.h"

namespace frame::xlsxwriter {

// Writes the sheets, in order, as the workbook at `path`; false when the file
// cannot be written. Names must already be valid, unique sheet names.
bool writeXlsx(const QString &path, const QList<WorkbookSheet> &sheets, const QStringList &names);

} // namespace frame::xlsxwriter
