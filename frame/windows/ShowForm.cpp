#include "ShowForm.h"

#include "Grid.h"

#include <QEvent>
#include <QTableView>

namespace frame {

namespace {

// A sub-window is not a top-level window, so its layout does not hold it at
// the minimum size of its contents: this does, after each layout change.
class KeepsWhole : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *sub = static_cast<QMdiSubWindow *>(watched);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fit(sub);
        if (event->type() == QEvent::Show && !m_widened) {
            m_widened = true;
            widenForColumns(sub);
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
    bool m_widened = false;
};

} // namespace

void keepWhole(QMdiSubWindow *sub)
{
    // The sub-window opens at its contents' size hint; a window that chose its
    // own first size (resize() in its constructor) gets that size instead.
    if (QWidget *w = sub->widget(); w && w->testAttribute(Qt::WA_Resized) && w->sizeHint().isValid())
        sub->resize(w->size() + (sub->sizeHint() - w->sizeHint()));
    sub->installEventFilter(new KeepsWhole(sub));
    KeepsWhole::fit(sub);
}

} // namespace frame
