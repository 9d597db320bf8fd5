#pragma once
#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

namespace frame {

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
    sub->show();
    area->setActiveSubWindow(sub);
    return w;
}

} // namespace frame
