#include "ScoreGrid.h"
#include "scores/ScoreDeskState.h"
#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QHeaderView>

namespace scores {

ScoreGrid::ScoreGrid(GridModel *model, QWidget *parent) : QTableView(parent), m_model(model), m_toggle(&sort_ascending)
{
    setObjectName("DBGrid1");
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_sortable || !submitCurrent())
            return;
        const Qt::SortOrder order = *m_toggle ? Qt::AscendingOrder : Qt::DescendingOrder;
        *m_toggle = !*m_toggle;
        m_model->sort(section, order);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                if (previous.isValid())
                    submit(previous.row());
            });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            setCurrentIndex(m_model->index(0, 0));
    });
}

QVariant ScoreGrid::currentKey() const { return m_model->key(currentRowIndex()); }

int ScoreGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return i.row();
    return m_model->rowCount() > 0 ? 0 : -1;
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
    const QModelIndex i = currentIndex();
    return !i.isValid() || submit(i.row());
}

void ScoreGrid::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

void ScoreGrid::hideEvent(QHideEvent *event)
{
    submitCurrent();
    QTableView::hideEvent(event);
}

} // namespace scores
