#pragma once
#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

namespace frame {

// An MDI child opens at the size its window chose (else its size hint), inside
// the MDI area (fitInArea), and is never smaller than what the window needs to
// show every control and caption, its title included, whole: at first show
// and whenever its contents grow (a button shown later, a longer caption).
// The user may make it larger, not smaller than that. It opens wide enough for
// its grids' columns (within the area) and widens again only when a grid that
// showed its columns whole no longer does.
void keepWhole(QMdiSubWindow *sub);
// A child opens inside its MDI area: where it is larger than the area, the
// main window grows to hold it, within the screen (unless maximized), and a
// child still larger is made smaller, down to what its contents need.
void fitInArea(QMdiSubWindow *sub);

// Opens a child window once: a window of exactly class W already in the area is
// restored, shown, brought to the front and focused; otherwise one is created
// (with the given constructor arguments) and frees itself when closed.
template <class W, class... Args>
W *show_form(QMdiArea *area, Args &&...args)
{
    for (QMdiSubWindow *sub : area->subWindowList()) {
        QWidget *w = sub->widget();
        if (w && w->metaObject() == &W::staticMetaObject) {
            if (sub->isMinimized())
                sub->showNormal();
            else if (!sub->isVisible())
                sub->show();
            if (!w->isVisible())
                w->show();
            sub->raise();
            area->setActiveSubWindow(sub);
            w->setFocus();
            return static_cast<W *>(w);
        }
    }
    W *w = new W(std::forward<Args>(args)...);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    keepWhole(sub);
    // A window that closes itself (a "关闭" button calling close()) must not leave
    // its empty frame behind. Queued, so that a frame already being destroyed,
    // which takes the window with it, is not called again.
    QObject::connect(w, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    sub->show();
    area->setActiveSubWindow(sub);
    return w;
}

// Closes a window from inside: an MDI child closes its sub-window (which frees
// both), any other window closes itself.
inline void closeForm(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

} // namespace frame
