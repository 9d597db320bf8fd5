#include "ShowForm.h"

#include "Grid.h"

#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QTableView>

namespace frame {

namespace {

// A sub-window is not a top-level window, so its layout does not hold it at
// the minimum size of its contents: this does, after each layout change.
class KeepsWhole : public QObject {
public:
    explicit KeepsWhole(QMdiSubWindow *sub) : QObject(sub), m_sub(sub)
    {
        sub->installEventFilter(this);
        // A grid on a page shown later (a query's result page) is measured when
        // it first comes into sight.
        if (sub->widget())
            for (QTableView *grid : sub->widget()->findChildren<QTableView *>())
                grid->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_sub) {
            if (event->type() == QEvent::Show && m_widened && !m_gridsSeen.contains(watched)) {
                m_gridsSeen.insert(watched);
                // Measured once the page holding it has its size.
                QTimer::singleShot(0, this, [this] { widenForColumns(m_sub); });
            }
            return false;
        }
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fit(m_sub);
        if (event->type() == QEvent::Show && !m_widened) {
            m_widened = true;
            for (QTableView *grid : m_sub->widget() ? m_sub->widget()->findChildren<QTableView *>() : QList<QTableView *>())
                if (grid->isVisibleTo(m_sub))
                    m_gridsSeen.insert(grid);
            widenForColumns(m_sub);
        }
        return false;
    }

    static void fit(QMdiSubWindow *sub)
    {
        if (!sub->widget() || sub->isMinimized() || sub->isMaximized())
            return;
        const QSize least = sub->minimumSizeHint();
        if (sub->minimumSize() != least)
            sub->setMinimumSize(least);
        if (sub->width() < least.width() || sub->height() < least.height())
            sub->resize(sub->size().expandedTo(least));
    }

    static int missingColumnsWidth(QMdiSubWindow *sub)
    {
        int missing = 0;
        for (QTableView *grid : sub->widget()->findChildren<QTableView *>())
            if (grid->isVisibleTo(sub))
                missing = qMax(missing, frame::missingColumnsWidth(grid));
        return missing;
    }

    // Grows the window, within its MDI area, until the columns of its grids are
    // in sight: first to the width its layout prefers (below that a grid sharing
    // the width with other controls is the first to shrink), then by what the
    // columns still miss.
    static void widenForColumns(QMdiSubWindow *sub)
    {
        QMdiArea *area = sub->mdiArea();
        if (!area || !sub->widget() || sub->isMinimized() || sub->isMaximized() || missingColumnsWidth(sub) <= 0)
            return;
        const int room = area->viewport()->width();
        if (sub->width() < sub->sizeHint().width())
            sub->resize(qMin(room, sub->sizeHint().width()), sub->height());
        for (int step = 0; step < 4 && sub->width() < room; ++step) {
            const int missing = missingColumnsWidth(sub);
            if (missing <= 0)
                break;
            sub->resize(qMin(room, sub->width() + missing), sub->height());
        }
        if (sub->x() + sub->width() > room)
            sub->move(qMax(0, room - sub->width()), sub->y());
    }

private:
    QMdiSubWindow *m_sub;
    bool m_widened = false;
    QSet<QObject *> m_gridsSeen;
};

} // namespace

void keepWhole(QMdiSubWindow *sub)
{
    // The sub-window opens at its contents' size hint; a window that chose its
    // own first size (resize() in its constructor) gets that size instead.
    if (QWidget *w = sub->widget(); w && w->testAttribute(Qt::WA_Resized) && w->sizeHint().isValid())
        sub->resize(w->size() + (sub->sizeHint() - w->sizeHint()));
    new KeepsWhole(sub);
    KeepsWhole::fit(sub);
}

} // namespace frame
