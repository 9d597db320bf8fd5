/*
 * Grid is a QTableView over a GridModel, optionally seen through the sorting proxy from
 * sortOnTitleClick. Public methods take and return model rows, translating through modelRow() or
 * mapFromSource(). Edits are written row by row: a currentRowChanged connection submits the row
 * just left, and hideEvent and reload submit the current one. The model's refused and writeFailed
 * signals become error boxes, and a model reset makes the first shown row current.
 */
#include "Grid.h"
#include "FormParts.h"
#include "KeyFilters.h"
#include "frame/Database.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QSortFilterProxyModel>

namespace frame {

namespace {

// A number cell edited as the text typed, so that the check sees every digit
// (a spin box would drop a third decimal, or a digit past its range, unseen).
class TypedNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A frameless plain line edit, so setData receives the typed text unchanged as a string and
    // the model's check sees every character.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text());
    }
};

// The one editable trigger set, used both by the constructor and by setReadOnly(false), so
// toggling read-only restores exactly this set.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
} // namespace

Grid::Grid(GridModel *model, QWidget *parent, SortDirection direction) : QTableView(parent), m_model(model)
{
    // Only an orphan model is adopted and deleted with the grid; a model that already has a parent
    // keeps it.
    if (!model->parent())
        model->setParent(this);
    // An empty std::function tests false, so the default direction leaves the model unproxied and
    // titles unsortable.
    if (direction)
        m_proxy = sortOnTitleClick(this, model, std::move(direction));
    else
        setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(model->isReadOnly() ? QAbstractItemView::NoEditTriggers : kEditTriggers);
    // Counts (lessons, days, seats) take digits only, as their boxes in the dialogs do.
    for (int c = 0; c < model->columns().size(); ++c) {
        // The count test comes first, so a column that is both a count and Decimal gets the
        // digits-only delegate.
        if (model->columns()[c].limit.isCount())
            digitsOnlyColumn(this, c);
        else if (model->columns()[c].kind == GridColumn::Decimal)
            setItemDelegateForColumn(c, new TypedNumberDelegate(this));
    }
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(40);
    // Must follow setModel or sortOnTitleClick, since the selection model it connects to is the
    // one the last setModel created.
    watchCurrentRow();
    connect(model, &QAbstractItemModel::modelReset, this, &Grid::selectFirstRow);
    keepColumnsFitted(this);
    connect(model, &GridModel::refused, this, [this](const QString &message) { showDbError(this, message); });
    connect(model, &GridModel::writeFailed, this, [this](const QString &message) { showDbError(this, message); });
}

void Grid::sortBy(SortDirection direction)
{
    // Only one proxy ever: a second call, or a call on a grid built with a direction, keeps the
    // existing sorting.
    if (m_proxy)
        return;
    m_proxy = sortOnTitleClick(this, m_model, std::move(direction));
    // sortOnTitleClick calls setModel, which replaces the selection model, so the row-leaving
    // connection is made again.
    watchCurrentRow();
}

// The row left is written; setModel() brings a new selection model, so this follows each.
void Grid::watchCurrentRow()
{
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Moving between cells of one row writes nothing. previous is a view index, mapped
                // back to a model row before submitting.
                if (previous.isValid() && current.row() != previous.row())
                    m_model->submitRow(modelRow(previous));
            });
}

int Grid::modelRow(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    // E.g. after a descending sort, view row 0 may be model row 7, and the proxy maps it back.
    return m_proxy ? m_proxy->mapToSource(viewIndex).row() : viewIndex.row();
}

int Grid::currentRow() const
{
    const int row = modelRow(currentIndex());
    if (row >= 0)
        return row;
    // With nothing current, this falls back to the first row as shown, which under a sort need not
    // be model row 0.
    return m_model->rowCount() > 0 ? modelRow(model()->index(0, 0)) : -1;
}

QList<int> Grid::rowsFromCurrent() const
{
    const QList<int> rows = shownRows();
    // This is the view row, because shownRows is in view order: current view row 2 of 5 yields the
    // last three model rows.
    const int first = currentIndex().isValid() ? currentIndex().row() : 0;
    return rows.mid(first);
}

QList<int> Grid::shownRows() const
{
    QList<int> rows;
    // When sorting, model() is the proxy, so walking view rows and mapping each gives model rows
    // in displayed order.
    for (int r = 0; r < model()->rowCount(); ++r)
        rows << modelRow(model()->index(r, 0));
    return rows;
}

void Grid::selectRow(int row)
{
    // Checked against the source model, because the argument is a model row.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex source = m_model->index(row, 0);
    setCurrentIndex(m_proxy ? m_proxy->mapFromSource(source) : source);
}

void Grid::selectFirstRow()
{
    if (model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

void Grid::selectKey(const QVariant &key)
{
    const int row = m_model->rowOfKey(key);
    if (row >= 0)
        selectRow(row);
    else
        selectFirstRow();
}

bool Grid::submitCurrent()
{
    const int row = modelRow(currentIndex());
    // No current row counts as success, so callers proceed on an empty grid.
    return row < 0 || m_model->submitRow(row);
}

bool Grid::reload(const std::function<void()> &load)
{
    // The open edits are written and the key read before the load, which may reset the model and
    // lose both. A refused write is shown but does not stop the reload.
    submitCurrent();
    const QVariant key = currentKey();
    if (!runShowingError(this, load))
        return false;
    selectKey(key);
    return true;
}

void Grid::setReadOnly(bool on)
{
    m_model->setReadOnly(on);
    // The model flag and the view triggers change together, matching the constructor's choice.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers : kEditTriggers);
}

int Grid::missingWidth() const { return missingColumnsWidth(this); }

void Grid::hideEvent(QHideEvent *event)
{
    // Writes the open row before the base handler, so a window that hides or closes keeps the
    // edit.
    submitCurrent();
    QTableView::hideEvent(event);
}

} // namespace frame
