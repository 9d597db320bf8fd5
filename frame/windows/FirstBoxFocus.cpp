/*
 * Installs one application-wide event filter, created at most once per process and owned by the
 * app. On the first Show event of a program window, the filter marks the window with a dynamic
 * property and calls focusFirstControl. Later shows of that window then pass untouched.
 */
#include "FirstBoxFocus.h"
#include "DesktopHabits.h"

#include <QApplication>
#include <QWidget>

namespace frame {

namespace {

const char *const kFocused = "frame_firstBoxFocused";

class FirstShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (w->property(kFocused).toBool() || !isProgramWindow(w))
            return false;
        w->setProperty(kFocused, true);
        focusFirstControl(w);
        // Returning false lets every Show event reach the window as usual.
        return false;
    }
};

} // namespace

void installFirstBoxFocus(QApplication &app)
{
    static FirstShow *filter = nullptr;
    if (!filter) {
        filter = new FirstShow(&app);
        app.installEventFilter(filter);
    }
}

} // namespace frame
