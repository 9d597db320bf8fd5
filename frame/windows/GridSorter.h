#pragma once
// Column-title sorting of a grid's loaded rows. The caller decides who owns the
// direction: a program-wide flag, a flag of one window, or a choice box.
//
//   // ScoreDesk: one flag for many grids; the first click sorts descending.
//   frame::sortOnTitleClick(grid, model, frame::toggleDirection(&scores::sort_ascending));
//   // A window's own flag whose first click sorts ascending (reset it in showEvent).
//   m_sortAscending = true;
//   frame::sortOnTitleClick(grid, model, frame::toggleDirection(&m_sortAscending));
//   // A "升序"/"降序" combo box.
//   frame::sortOnTitleClick(grid, model, frame::choiceDirection(combo_order));
//
// The grid shows the model through a sorting proxy (returned; owned by the
// grid): map a grid row back with proxy->mapToSource(). Texts sort in the
// order of the program's language (Chinese names by pinyin), numbers and dates
// as numbers and dates. A click fetches every row of a lazily loaded SQL model
// before sorting; when the model is re-queried the grid shows the query's own
// order again.
#include <Qt>
#include <functional>

class QAbstractItemModel;
class QComboBox;
class QSortFilterProxyModel;
class QTableView;

namespace frame {

// Gives the order for one click.
using SortDirection = std::function<Qt::SortOrder()>;

// When *sortAscending is true: ascending, and the flag becomes false; otherwise
// descending, and the flag becomes true. The flag must outlive the grid.
SortDirection toggleDirection(bool *sortAscending);
// Ascending when the box shows "升序", otherwise descending.
SortDirection choiceDirection(const QComboBox *ascendingOrDescending);

QSortFilterProxyModel *sortOnTitleClick(QTableView *grid, QAbstractItemModel *model, SortDirection direction);

} // namespace frame
