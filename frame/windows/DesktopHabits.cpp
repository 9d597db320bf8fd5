#include "DesktopHabits.h"
#include "ComboWidth.h"
#include "DateSections.h"
#include "EnterMovesFocus.h"
#include "EscapeCancels.h"
#include "ColumnFit.h"
#include "OpenerToFront.h"
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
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

void selectWholeText(QWidget *w)
{
    // A spin box leaves its prefix and suffix out of the selection.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (QLineEdit *line = typedLine(w))
        line->selectAll();
}

// The focus entering a box by Tab, by Enter or by the program (a window that
// moves on after a save) selects its whole text, so what the clerk types
// replaces the old value. A click places the cursor where it was clicked,
// unless the box was filled as the focus entered it (a total computed on
// entry): the clerk could not aim at text that was not there, so it is
// selected too. A box the focus comes back to (from another window, a menu
// or an open list) is found as it was left. The selection is made once the
// window has handled the entry, so a text filled in then is selected.
class SelectOnEntry : public QObject {
public:
    explicit SelectOnEntry(QApplication *app) : QObject(app)
    {
        connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { entered(now); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched == m_clickedAfterFill) {
            // The click that entered a box filled on entry only enters it.
            m_clickedAfterFill = nullptr;
            return true;
        }
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        QLineEdit *line = w ? typedLine(w) : nullptr;
        if (!line)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool elsewhere = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                               || reason == Qt::MenuBarFocusReason;
        if (event->type() == QEvent::FocusOut) {
            w->setProperty(kLeftElsewhere, elsewhere);
            return false;
        }
        const bool comesBack = elsewhere && w->property(kLeftElsewhere).toBool();
        w->setProperty(kLeftElsewhere, false);
        m_clickedAfterFill = nullptr;
        m_entering = comesBack ? nullptr : w;
        m_reason = reason;
        m_textBefore = line->text();
        return false;
    }

private:
    void entered(QWidget *now)
    {
        if (!now || now != m_entering) {
            m_entering = nullptr;
            return;
        }
        m_entering = nullptr;
        const bool filled = typedLine(now)->text() != m_textBefore;
        switch (m_reason) {
        case Qt::MouseFocusReason:
            if (!filled)
                return;
            m_clickedAfterFill = typedLine(now);
            break;
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            if (!filled)
                return;
            break;
        default:
            break;
        }
        selectWholeText(now);
    }

    static constexpr const char *kLeftElsewhere = "frame_focusLeftElsewhere";
    QPointer<QWidget> m_entering;
    QPointer<QLineEdit> m_clickedAfterFill;
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
    QString m_textBefore;
};

// Every table view of the program keeps its columns as wide as its titles and
// values, whatever model it shows (Qt's calendar sizes its own).
class FitColumnsOfEveryGrid : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *view = qobject_cast<QTableView *>(watched); view && !view->inherits("QCalendarView"))
                keepColumnsFitted(view);
        return false;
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
        app.installEventFilter(new SelectOnEntry(&app));
        installEscapeCancels(app);
        installDateSections(app);
        installComboWidths(app);
        installWindowFit(app);
        app.installEventFilter(new FitColumnsOfEveryGrid(&app));
        installOpenerToFront(app);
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

bool isProgramWindow(const QWidget *w)
{
    if (qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        return true;
    if (!w->isWindow() || qobject_cast<const QMainWindow *>(w)
        || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
        return false;
    // Qt's standard dialogs (message boxes, file and print dialogs) have their
    // own habits; the suite's classes live in namespaces.
    const QLatin1String cls(w->metaObject()->className());
    return QString(cls).contains(QLatin1String("::")) || cls == QLatin1String("QDialog");
}

QLineEdit *typedLine(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    if (qobject_cast<QDateTimeEdit *>(box))
        return nullptr;
    if (qobject_cast<QAbstractSpinBox *>(box))
        return box->findChild<QLineEdit *>();
    return qobject_cast<QLineEdit *>(box);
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
