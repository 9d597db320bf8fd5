#include "FirstBoxFocus.h"
#include "DesktopHabits.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>

namespace frame {

namespace {

const char *const kFocused = "frame_firstBoxFocused";

// The program's own windows: the windows inside the MDI area and its dialogs.
// Qt's standard dialogs (message boxes, file and print dialogs) place their
// own focus; the suite's classes live in namespaces.
bool isProgramWindow(const QWidget *w)
{
    if (qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        return true;
    if (!w->isWindow() || !qobject_cast<const QDialog *>(w))
        return false;
    const QLatin1String cls(w->metaObject()->className());
    return QString(cls).contains(QLatin1String("::")) || cls == QLatin1String("QDialog");
}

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
