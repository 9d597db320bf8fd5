#include "ShowForm.h"

#include "Grid.h"
#include "WindowFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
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
                QTimer::singleShot(0, this, [this] {
                    widenForColumns(m_sub);
                    noteWholeGrids();
                });
            }
            return false;
        }
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fit(m_sub);
        if (event->type() == QEvent::LayoutRequest && m_widened)
            followGrids();
        // Whatever resized the window (the clerk's mouse, a widening), the
        // grids are measured again once laid out at the new width.
        if (event->type() == QEvent::Resize && m_widened)
            QTimer::singleShot(0, this, [this] { noteWholeGrids(); });
        if (event->type() == QEvent::Show && !m_widened) {
            m_widened = true;
            for (QTableView *grid : shownGrids())
                m_gridsSeen.insert(grid);
            widenForColumns(m_sub);
            noteWholeGrids();
        }
        return false;
    }

    // A grid that showed its columns whole and no longer does (a list beside
    // others that sized itself to the rows loaded, scroll bar included)
    // widens the window as at its first show. Nothing else does: a text that
    // grows (a count under the grid) leaves a window the clerk made narrower
    // as he made it, and so does a grid that did not show its columns whole
    // at his width already.
    void followGrids()
    {
        bool lost = false;
        for (QTableView *grid : shownGrids())
            lost = lost || (m_whole.contains(grid) && frame::missingColumnsWidth(grid) > 0);
        if (lost)
            widenForColumns(m_sub);
        noteWholeGrids();
    }

    void noteWholeGrids()
    {
        m_whole.clear();
        for (QTableView *grid : shownGrids())
            if (frame::missingColumnsWidth(grid) <= 0)
                m_whole.insert(grid);
    }

    QList<QTableView *> shownGrids() const
    {
        QList<QTableView *> out;
        if (m_sub->widget())
            for (QTableView *grid : m_sub->widget()->findChildren<QTableView *>())
                if (grid->isVisibleTo(m_sub))
                    out << grid;
        return out;
    }

    static void fit(QMdiSubWindow *sub)
    {
        if (!sub->widget() || sub->isMinimized() || sub->isMaximized())
            return;
        const QSize least = sub->minimumSizeHint().expandedTo(QSize(captionWidth(sub), 0));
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
    // The grids that showed their columns whole when last measured.
    QSet<const QTableView *> m_whole;
};

// The area placed the child before it had its size: move it back into sight.
void keepInside(QMdiSubWindow *sub, const QSize &room)
{
    const QPoint inside(qMax(0, qMin(sub->x(), room.width() - sub->width())),
                        qMax(0, qMin(sub->y(), room.height() - sub->height())));
    if (inside != sub->pos())
        sub->move(inside);
}

} // namespace

void fitInArea(QMdiSubWindow *sub)
{
    QMdiArea *area = sub->mdiArea();
    if (!area || !area->isVisible())
        return;
    QSize room = area->viewport()->size();
    const QSize wanted = sub->size();
    if (wanted.width() <= room.width() && wanted.height() <= room.height()) {
        keepInside(sub, room);
        return;
    }
    // The main window grows to hold the child, within the screen.
    QWidget *main = area->window();
    if (QScreen *screen = main->screen(); screen && !main->isMaximized() && !main->isFullScreen()) {
        const QRect free = screen->availableGeometry();
        const QSize frame = main->frameGeometry().size() - main->size();
        const QSize most = (free.size() - frame).expandedTo(main->size());
        const QSize grown = (main->size() + (wanted - room).expandedTo(QSize(0, 0))).boundedTo(most);
        if (grown != main->size()) {
            main->resize(grown);
            const QRect g = main->frameGeometry();
            main->move(qMax(free.left(), qMin(g.left(), free.right() + 1 - g.width())),
                       qMax(free.top(), qMin(g.top(), free.bottom() + 1 - g.height())));
            // The area takes its new size now, not when the window next lays out.
            if (QLayout *layout = main->layout())
                layout->activate();
            room = area->viewport()->size();
        }
    }
    // A child still larger than the area is made smaller, down to what its contents need.
    sub->resize(wanted.boundedTo(room).expandedTo(sub->minimumSize()));
    keepInside(sub, room);
}

void keepWhole(QMdiSubWindow *sub)
{
    // The sub-window opens at its contents' size hint, a wizard's with the page
    // in sight only; a window that chose its own first size (resize() in its
    // constructor) gets that size instead.
    QWidget *w = sub->widget();
    const bool pages = w && sizeToShownPages(w);
    if (w && w->testAttribute(Qt::WA_Resized) && w->sizeHint().isValid())
        sub->resize(w->size() + (sub->sizeHint() - w->sizeHint()));
    else if (pages)
        sub->resize(sub->sizeHint());
    new KeepsWhole(sub);
    KeepsWhole::fit(sub);
    fitInArea(sub);
}

} // namespace frame
