#pragma once
// The cell areas the sheets of an .xls file claim, read without libfreexl.
//
// libfreexl sets aside memory for every cell a sheet's dimension record claims
// as soon as it opens a file: a few kilobytes claiming 65,536 × 256 cells per
// sheet take gigabytes before a single cell is read. The .xls reader therefore
// looks at the claims first, following the compound document to the workbook
// stream and its dimension records, and opens the file only when they are
// within its limits.
#include <QList>
#include <QtGlobal>

#include <optional>

namespace frame::workbookreaders {

// Rows × columns of every dimension record in the workbook stream of a
// compound document, in file order; nullopt when the document's structure
// cannot be followed (a damaged or foreign file).
std::optional<QList<qint64>> xlsClaimedAreas(const uchar *data, qint64 size);

} // namespace frame::workbookreaders
