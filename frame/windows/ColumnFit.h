#pragma once
// Columns of table views as wide as their titles and values: every Grid, and
// through the desktop habits every other table view of a program.
class QTableView;

namespace frame {

// The widest a column opens for its values; a longer value shows whole in the cell's tooltip.
constexpr int kWidestFittedColumn = 360;

// Keeps the columns of a table view at least as wide as their titles and the
// values of the rows loaded (up to kWidestFittedColumn): fitted when the view
// shows, widened when rows, titles or cells come later. A column is never made
// narrower than a width its window or the clerk gave it. Every Grid has it;
// installDesktopHabits gives it to every other table view of a program.
void keepColumnsFitted(QTableView *view);
// The width a column needs for its title and the values of its first rows, up to kWidestFittedColumn.
int fittedColumnWidth(const QTableView *view, int column);
// How much wider a table view must be to show every shown column whole (0: it does).
int missingColumnsWidth(const QTableView *view);

} // namespace frame
