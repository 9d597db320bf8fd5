#include "DesktopHabits.h"
#include "EnterMovesFocus.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTranslator>

namespace frame {

namespace {

class EnterPressesButtons : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isEnterKey(event))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

bool takesFocus(const QWidget *w, const QWidget *window)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) && !w->focusProxy();
}

bool isBox(const QWidget *w)
{
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly() && !qobject_cast<const QComboBox *>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox *>(w->parentWidget());
    return false;
}

} // namespace

void installDesktopHabits(QApplication &app)
{
    static EnterPressesButtons *filter = nullptr;
    if (!filter) {
        filter = new EnterPressesButtons(&app);
        app.installEventFilter(filter);
    }
}

bool installChineseTranslations(QApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // "qt" gathers the catalogues of every Qt module; "qtbase" alone where it is missing.
    for (const char *name : {"qt", "qtbase"}) {
        auto *t = new QTranslator(&app);
        if (t->load(chinese, QString::fromLatin1(name), QStringLiteral("_"), folder)) {
            app.installTranslator(t);
            return true;
        }
        delete t;
    }
    return false;
}

void focusFirstControl(QWidget *window)
{
    // A box chosen already keeps the focus; a button or grid the toolkit chose does not.
    if (QWidget *f = window->focusWidget(); f && window->isAncestorOf(f) && isBox(f) && takesFocus(f, window))
        return;
    // Without a box, the first other control; a tab bar only when there is nothing else.
    QWidget *first = nullptr;
    QWidget *tabBar = nullptr;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !takesFocus(w, window))
            continue;
        if (isBox(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        if (qobject_cast<QTabBar *>(w)) {
            if (!tabBar)
                tabBar = w;
        } else if (!first) {
            first = w;
        }
    }
    if (QWidget *w = first ? first : tabBar)
        w->setFocus(Qt::TabFocusReason);
}

} // namespace frame
