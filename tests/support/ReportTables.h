#pragma once
// What a printed report shows, for tests: the cells of its first table, and
// which of them would wrap when the report is laid out on its page.
#include <QList>
#include <QStringList>

namespace frame {
class Report;
}

namespace testsupport {

// One list of cell texts per row of the report's first table; a cell that
// spans rows or columns is listed once, at its first row and column.
QList<QStringList> reportTable(const frame::Report &report);
// For each row below the heading row with a cell reading `label`: the cells after it.
QList<QStringList> labelledRows(const frame::Report &report, const QString &label);
// The number of columns of that table.
int reportTableColumns(const frame::Report &report);
// The texts of the table's body cells (below the heading row) that break onto
// a second line when the report is laid out on its printed page.
QStringList wrappedBodyCells(const frame::Report &report);
// Whether that table stays within the printed page's width.
bool tableFitsThePage(const frame::Report &report);

} // namespace testsupport
