#include "ColumnFit.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace frame {

namespace {

// Rows whose values a column is fitted to: more than a screen shows at once.
constexpr int kRowsMeasured = 100;
const char *const kFitterName = "frame_columnFitter";

bool fittedByWidth(const QHeaderView *header, int column)
{
    return !header->isSectionHidden(column) && header->sectionResizeMode(column) == QHeaderView::Interactive;
}

// A view's columns kept as wide as their titles and the values of the rows
// loaded. The fit runs when the view shows, and again (only widening) when
// rows are loaded, titles set or cells filled while it is in sight; a view out
// of sight (a page not chosen yet) is fitted when it comes. A view gets a new
// model without a signal: the next paint notices.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *view) : QObject(view), m_view(view)
    {
        setObjectName(QLatin1String(kFitterName));
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        follow(view->model());
    }
    ~ColumnFitter() override
    {
        for (const QMetaObject::Connection &c : m_connections)
            disconnect(c);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view) {
            if (event->type() == QEvent::Show) {
                follow(m_view->model());
                fit();
            }
            return false;
        }
        if (watched != m_view->viewport())
            return false;
        if (event->type() == QEvent::Paint && m_view->model() != m_model) {
            follow(m_view->model());
            fitSoon();
        } else if (event->type() == QEvent::ToolTip) {
            return showWholeValue(static_cast<QHelpEvent *>(event));
        }
        return false;
    }

private:
    void follow(QAbstractItemModel *model)
    {
        if (model == m_model)
            return;
        for (const QMetaObject::Connection &c : m_connections)
            disconnect(c);
        m_connections.clear();
        m_model = model;
        if (!model)
            return;
        // The viewport, the view's first child, is the connections' context:
        // a view being deleted loses it before the model it owns, whose last
        // signals then find no half-deleted view to fit. A new set of rows or
        // titles is fitted at once, so the window sized after it sees the
        // columns; cells filled one by one are fitted together.
        QWidget *context = m_view->viewport();
        const auto now = [this] { fitIfShown(); };
        const auto soon = [this] { fitSoon(); };
        m_connections << connect(model, &QAbstractItemModel::modelReset, context, now)
                      << connect(model, &QAbstractItemModel::headerDataChanged, context,
                                 [this](Qt::Orientation o) {
                                     if (o == Qt::Horizontal)
                                         fitIfShown();
                                 })
                      << connect(model, &QAbstractItemModel::rowsInserted, context, soon)
                      << connect(model, &QAbstractItemModel::columnsInserted, context, soon)
                      << connect(model, &QAbstractItemModel::dataChanged, context, soon)
                      << connect(model, &QAbstractItemModel::layoutChanged, context, soon);
    }

    void fitIfShown()
    {
        if (m_view->isVisible())
            fit();
    }

    void fitSoon()
    {
        if (m_fitQueued || !m_view->isVisible())
            return;
        m_fitQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_fitQueued = false;
            fitIfShown();
        }, Qt::QueuedConnection);
    }

    // A column at the header's default width was never sized by its window and
    // opens at the width it needs; one its window (or the clerk) sized only widens.
    void fit()
    {
        QHeaderView *header = m_view->horizontalHeader();
        const int count = header->count();
        // Other columns (a new query's) are sized afresh.
        if (count != m_columns) {
            m_fitted.clear();
            m_columns = count;
        }
        QList<int> wanted(count, -1);
        for (int c = 0; c < count; ++c)
            if (fittedByWidth(header, c))
                wanted[c] = fittedColumnWidth(m_view, c);
        // The stretched last column keeps, as its least width, the width it
        // had when the stretch was set: it is fitted unstretched.
        const bool stretch = header->stretchLastSection();
        header->setStretchLastSection(false);
        for (int c = 0; c < count; ++c) {
            if (wanted[c] < 0)
                continue;
            const int width = header->sectionSize(c);
            const bool ownWidth = m_fitted.contains(c) || width != header->defaultSectionSize();
            if (width < wanted[c] || (!ownWidth && width != wanted[c]))
                header->resizeSection(c, wanted[c]);
            m_fitted.insert(c);
        }
        header->setStretchLastSection(stretch);
    }

    // A value cut at the widest a column opens shows whole as the cell's tooltip.
    bool showWholeValue(QHelpEvent *help)
    {
        const QModelIndex index = m_view->indexAt(help->pos());
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = m_view->visualRect(index);
        if (text.isEmpty() || m_view->sizeHintForIndex(index).width() <= cell.width()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        return true;
    }

    QTableView *m_view;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    QSet<int> m_fitted;
    int m_columns = 0;
    bool m_fitQueued = false;
};

} // namespace

void keepColumnsFitted(QTableView *view)
{
    if (!view->findChild<QObject *>(QLatin1String(kFitterName), Qt::FindDirectChildrenOnly))
        new ColumnFitter(view);
}

int fittedColumnWidth(const QTableView *view, int column)
{
    const QHeaderView *header = view->horizontalHeader();
    const int title = header->isHidden() ? 0 : header->sectionSizeHint(column);
    const QAbstractItemModel *model = view->model();
    if (!model)
        return title;
    const QModelIndex root = view->rootIndex();
    const int rows = qMin(model->rowCount(root), kRowsMeasured);
    const int gridLine = view->showGrid() ? 1 : 0;
    int content = 0;
    for (int r = 0; r < rows; ++r)
        if (!view->isRowHidden(r))
            content = qMax(content, view->sizeHintForIndex(model->index(r, column, root)).width() + gridLine);
    return qMax(title, qMin(content, kWidestFittedColumn));
}

// The last column of a stretching header counts at its own width, not the stretched one.
int missingColumnsWidth(const QTableView *view)
{
    const QHeaderView *header = view->horizontalHeader();
    int wanted = 0;
    int last = -1;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        wanted += view->columnWidth(c);
        last = c;
    }
    if (last < 0)
        return 0;
    if (header->stretchLastSection())
        wanted += qMax(fittedColumnWidth(view, last), header->minimumSectionSize()) - view->columnWidth(last);
    const QScrollBar *bar = view->verticalScrollBar();
    if (bar->maximum() > 0 && !bar->isVisible())
        wanted += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return qMax(0, wanted - view->viewport()->width());
}

} // namespace frame
