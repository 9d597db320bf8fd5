#include "EnterMovesFocus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace frame {

namespace {

class EnterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isEnterKey(event))
            return false;
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            // A combo box's open list takes Enter as its choice.
            if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->view() && combo->view()->isVisible())
                return false;
            focusNextControl(w);
            return true;
        }
        return false;
    }
};

EnterFilter *filter()
{
    static EnterFilter *f = new EnterFilter(QCoreApplication::instance());
    return f;
}

bool takesTab(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible(); }

// A box that only shows a value is no stop for Enter (Tab still stops there).
bool isReadOnlyBox(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->isReadOnly();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return t->isReadOnly();
    return false;
}

// The window `from` belongs to; an MDI child counts as a window of its own.
QWidget *ownWindow(QWidget *from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            return w;
    return from->window();
}

} // namespace

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void focusNextControl(QWidget *from)
{
    QWidget *window = ownWindow(from);
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !takesTab(w) || w->focusProxy() || from->isAncestorOf(w) || isReadOnlyBox(w))
            continue;
        // The style draws the focus of a control the keyboard moved to (a
        // button's frame) only in a window marked so, as a Tab marks it.
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void enterMovesFocus(const QList<QWidget *> &controls)
{
    for (QWidget *w : controls) {
        if (!w)
            continue;
        w->installEventFilter(filter());
        // An editable combo box hands its keys to its line edit first.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter());
    }
}

void enterMovesFocusInEdits(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            controls << w;
        else if (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())
                 && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            controls << w;
    }
    enterMovesFocus(controls);
}

} // namespace frame
