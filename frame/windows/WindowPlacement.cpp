/*
 * Centres a window horizontally and sets its top a quarter of the way down the free height. An MDI
 * child is measured against its area's viewport; any other window is measured against the
 * available geometry of its screen.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace frame {

namespace {
QMdiSubWindow *subWindowOf(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
        return sub;
    return qobject_cast<QMdiSubWindow *>(w->parentWidget());
}

// A window larger than the free area keeps its title bar reachable.
int offset(int freeSpace, int size, int divisor) { return qMax(0, (freeSpace - size) / divisor); }
} // namespace

void placeWindow(QWidget *window)
{
    if (!window)
        return;
    // A widget inside an MDI sub-window moves the sub-window rather than itself. A sub-window not
    // yet in an area falls through to screen placement.
    if (QMdiSubWindow *sub = subWindowOf(window); sub && sub->mdiArea()) {
        const QSize area = sub->mdiArea()->viewport()->size();
        const QSize size = sub->size();
        // Example: a 1000x800 viewport and a 400x300 sub-window give x = 600/2 = 300 and y = 500/4
        // = 125.
        sub->move(offset(area.width(), size.width(), 2), offset(area.height(), size.height(), 4));
        return;
    }
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The frame geometry includes the title bar and borders, so the whole decorated window is
    // centred.
    const QSize size = window->frameGeometry().size();
    window->move(free.left() + offset(free.width(), size.width(), 2),
                 free.top() + offset(free.height(), size.height(), 4));
}

} // namespace frame
