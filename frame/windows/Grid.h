#pragma once
#include "ColumnFit.h"
#include "GridSorter.h"
#include "frame/GridModel.h"

#include <QTableView>
#include <functional>

class QSortFilterProxyModel;

namespace frame {

// The grid of a list window over a GridModel. An edited row is written when the
// cursor leaves it (or the grid hides); a refused value or a failed write is
// shown, and the cell or row shows the stored value again. With a direction, a
// title click sorts the loaded rows through a proxy; everything here speaks in
// model rows, the mapping to the view's rows stays inside.
//
//   auto *grid = new frame::Grid(model, this, frame::toggleDirection(&m_ascending));
//   grid->setObjectName("grid");
class Grid : public QTableView {
    Q_OBJECT
public:
    // No direction: the titles do not sort. A model without a parent becomes the grid's.
    Grid(GridModel *model, QWidget *parent = nullptr, SortDirection direction = {});
    GridModel *gridModel() const { return m_model; }
    // Sorts on title clicks from now on (for a direction whose control exists only after the grid).
    void sortBy(SortDirection direction);
    QSortFilterProxyModel *sortProxy() const { return m_proxy; }

    // The model row of the current grid row: the first shown row when none is
    // current, -1 when the grid is empty.
    int currentRow() const;
    QVariant currentKey() const { return m_model->key(currentRow()); }
    // The model rows from the current grid row to the last, in the grid's (possibly sorted) order.
    QList<int> rowsFromCurrent() const;
    // The model rows in the grid's (possibly sorted) order.
    QList<int> shownRows() const;
    // Makes the model row current (nothing outside the rows).
    void selectRow(int modelRow);
    // Makes the first row of the grid (as shown) current.
    void selectFirstRow();
    // Makes the row of this key current, else the first shown row.
    void selectKey(const QVariant &key);
    // Writes the current row's edits; false when the database refused them.
    bool submitCurrent();
    // Writes pending edits, runs the load step, keeps the current row where its
    // key is still there (else the first row). A database error is shown with
    // the window still usable: false.
    bool reload(const std::function<void()> &load);
    void setReadOnly(bool on);
    // How much wider the grid must be to show every column whole (0: it does).
    int missingWidth() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    int modelRow(const QModelIndex &viewIndex) const;
    void watchCurrentRow();

    GridModel *m_model;
    QSortFilterProxyModel *m_proxy = nullptr;
};

} // namespace frame
