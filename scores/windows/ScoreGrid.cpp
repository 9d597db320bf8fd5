/*
 * Shows a GridModel in a table that edits whole rows, and can sort on a title click through a
 * proxy from frame::sortOnTitleClick. Every row number it takes or returns is a model row, and
 * modelRow maps view indexes back through the proxy when one exists. A row is written by submit
 * when the cursor leaves it or the grid hides. On a frame::DbError, submit shows the message and
 * reverts that row. A model reset makes model row 0 current.
 */
#include "ScoreGrid.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/GridSorter.h"

#include <QSortFilterProxyModel>

namespace scores {

namespace {
// The constructor and setReadOnly share these triggers, so leaving read-only mode restores exactly
// them.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
}

ScoreGrid::ScoreGrid(GridModel *model, bool *sortToggle, QWidget *parent) : QTableView(parent), m_model(model)
{
    setObjectName("DBGrid1");
    model->setParent(this); // lives exactly as long as the grid that writes its rows
    // With a toggle the proxy becomes the view's model; otherwise m_proxy stays null, and every
    // mapping checks it.
    if (sortToggle)
        m_proxy = frame::sortOnTitleClick(this, model, frame::toggleDirection(sortToggle));
    else
        setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(kEditTriggers);
    // This must come after the model is set, because setting a model replaces the selection model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                // previous is invalid when the first row becomes current, so there is nothing to
                // write.
                if (previous.isValid())
                    submit(modelRow(previous));
            });
    // selectRow returns early on an empty model. In a sorted view, model row 0 need not be the top
    // row.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { selectRow(0); });
}

int ScoreGrid::modelRow(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    return m_proxy ? m_proxy->mapToSource(viewIndex).row() : viewIndex.row();
}

int ScoreGrid::currentRowIndex() const
{
    const int row = modelRow(currentIndex());
    if (row >= 0)
        return row;
    // With nothing current, this falls back to the first row shown. When sorted, that can be any
    // model row.
    return m_model->rowCount() > 0 ? modelRow(model()->index(0, 0)) : -1;
}

QList<int> ScoreGrid::rowsFromCurrent() const
{
    QList<int> rows;
    // The walk runs over view rows, so the order follows the sort; each row is mapped to its model
    // row.
    const int first = currentIndex().isValid() ? currentIndex().row() : 0;
    for (int r = first; r < model()->rowCount(); ++r)
        rows << modelRow(model()->index(r, 0));
    return rows;
}

void ScoreGrid::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex source = m_model->index(row, 0);
    setCurrentIndex(m_proxy ? m_proxy->mapFromSource(source) : source);
}

bool ScoreGrid::submit(int row)
{
    try {
        m_model->submitRow(row);
        return true;
    } catch (const frame::DbError &e) {
        frame::MessageBox::warning(this, e.message());
        m_model->revertRow(row);
        return false;
    }
}

bool ScoreGrid::submitCurrent()
{
    const int row = modelRow(currentIndex());
    // Having no current row counts as success.
    return row < 0 || submit(row);
}

void ScoreGrid::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers : kEditTriggers);
}

void ScoreGrid::hideEvent(QHideEvent *event)
{
    // Edits are written before the grid hides, so closing a window does not drop them; the result
    // is ignored.
    submitCurrent();
    QTableView::hideEvent(event);
}

} // namespace scores
