#include "ShowForm.h"

#include <QEvent>

namespace frame {

namespace {

// A sub-window is not a top-level window, so its layout does not hold it at
// the minimum size of its contents: this does, after each layout change.
class KeepsWhole : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fit(static_cast<QMdiSubWindow *>(watched));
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
