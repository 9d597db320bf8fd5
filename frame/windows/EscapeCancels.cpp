#include "EscapeCancels.h"
#include "DesktopHabits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace frame {

namespace {

// The program window `w` belongs to (an MDI child counts as one of its own).
QWidget *programWindowOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (isProgramWindow(w))
            return w;
    return nullptr;
}

QString caption(const QAbstractButton *b) { return b->text().remove(QLatin1Char('&')).remove(QLatin1Char(' ')); }

// The window's own button captioned `text` that the clerk can press now.
QAbstractButton *buttonOf(QWidget *window, const QString &text)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (caption(b) == text && b->isVisibleTo(window) && b->isEnabled() && programWindowOf(b) == window)
            return b;
    return nullptr;
}

// The button Escape presses. A window of the MDI area is a dialog when it has
// "取消", or "确定" beside its "关闭"; a list or a workbench keeps Escape
// away from its "关闭", which would lose the row being typed.
QAbstractButton *cancelButton(QWidget *window)
{
    if (QAbstractButton *cancel = buttonOf(window, QStringLiteral("取消")))
        return cancel;
    const bool inArea = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (inArea && !buttonOf(window, QStringLiteral("确定")))
        return nullptr;
    return buttonOf(window, QStringLiteral("关闭"));
}

class EscapeFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
            return false;
        // The key reaches the window itself only when no control inside took it.
        auto *window = static_cast<QWidget *>(watched);
        if (!isProgramWindow(window))
            return false;
        if (QAbstractButton *cancel = cancelButton(window)) {
            cancel->click();
            return true;
        }
        if (qobject_cast<QDialog *>(window)) {
            window->close();
            return true;
        }
        return false;
    }
};

} // namespace

void installEscapeCancels(QApplication &app)
{
    static EscapeFilter *filter = nullptr;
    if (!filter) {
        filter = new EscapeFilter(&app);
        app.installEventFilter(filter);
    }
}

} // namespace frame
