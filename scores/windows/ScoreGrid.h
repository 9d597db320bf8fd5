#pragma once
#include "scores/GridModel.h"

#include <QTableView>

class QSortFilterProxyModel;

namespace scores {

// The grid of a list window over a GridModel: an edited row is written when the
// cursor leaves it (or the window hides); a failed write shows the database's
// text and puts the row back. With a toggle, a title click sorts the loaded rows
// (the program's shared toggle, or a window's own).
class ScoreGrid : public QTableView {
    Q_OBJECT
public:
    // sortToggle null: the titles do not sort.
    ScoreGrid(GridModel *model, bool *sortToggle, QWidget *parent = nullptr);
    GridModel *gridModel() const { return m_model; }
    // The model row of the current grid row; -1 when the grid is empty.
    int currentRowIndex() const;
    QVariant currentKey() const { return m_model->key(currentRowIndex()); }
    // The model rows from the current grid row to the last, in the grid's (possibly sorted) order.
    QList<int> rowsFromCurrent() const;
    // Makes the model row current.
    void selectRow(int modelRow);
    // Writes the current row's edits; false when the database refused them.
    bool submitCurrent();
    void setReadOnly(bool on);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    int modelRow(const QModelIndex &viewIndex) const;
    bool submit(int row);

    GridModel *m_model;
    QSortFilterProxyModel *m_proxy = nullptr;
};

} // namespace scores
