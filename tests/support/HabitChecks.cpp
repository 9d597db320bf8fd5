/*
 * Implements QTest checks of keyboard and layout habits on the program's windows, reporting
 * through QVERIFY and qFail. A failed check only returns from its own function, so callers test
 * QTest::currentTestFailed() after each call. The higher checks (checkListWindow,
 * checkEntryWindow, checkCommandOpensWhole) open windows through the main window's QActions and
 * find controls by object name. They then pass these controls to the lower checks: checkFocusIn,
 * checkEnterWalks with its checkEntrySelects pass, checkEscapeCloses and checkOpensWhole.
 * Anonymous helpers name widgets for messages, decide what counts as a control and how wide it
 * must be, and give empty boxes a temporary text so a selection can be seen.
 */
#include "HabitChecks.h"

#include "frame/FileDialog.h"
#include "frame/MessageBox.h"
#include "frame/windows/ComboWidth.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QDate>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace testsupport {

namespace {

QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    // Messages use the object name, fall back to the class name when it is empty, and use "(none)"
    // for null, so building a message never dereferences null.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The focus is on `w` itself or on a part of it (an editable list's line, a date box's field).
bool focusIsOn(const QWidget *w)
{
    const QWidget *f = QApplication::focusWidget();
    // With no focused widget at all the answer is false.
    return f && (f == w || w->isAncestorOf(f));
}

// The box's whole text is selected (a spin box's without its prefix and suffix), or it shows none.
bool wholeTextSelected(QWidget *box, QLineEdit *line)
{
    QString whole = line->text();
    // Prefix and suffix are read as properties by name; a spin box without them (a date box)
    // yields empty strings, so nothing is removed.
    if (qobject_cast<QAbstractSpinBox *>(box)) {
        // For instance, text "$12.00 kg" with prefix "$" and suffix " kg" loses 1 character in
        // front and 3 at the end, leaving "12.00" to compare with the selection.
        whole.remove(0, box->property("prefix").toString().size());
        whole.chop(box->property("suffix").toString().size());
    }
    // An empty text counts as selected, since there is nothing to select.
    return whole.isEmpty() || line->selectedText() == whole;
}

// Gives an empty box a text the focus can find there; returns what to put back.
std::optional<QString> giveText(QWidget *box, QLineEdit *line)
{
    // Only an empty box that is not a spin box is filled; returning nullopt tells putBack there is
    // nothing to restore.
    if (!line->text().isEmpty() || qobject_cast<QAbstractSpinBox *>(box))
        return std::nullopt;
    // The kept text is the empty one, so putBack returns the box to empty after the check.
    const QString before = line->text();
    line->setText(QStringLiteral("12"));
    return before;
}

void putBack(QLineEdit *line, const std::optional<QString> &text)
{
    // Nothing is written back when giveText returned nullopt.
    if (text)
        line->setText(*text);
}

// The focus entering each text box of `stops` from elsewhere in the window by
// the program selects its whole text; a click places the cursor instead.
void checkEntrySelects(const QList<QWidget *> &stops, QWidget *elsewhere)
{
    for (QWidget *box : stops) {
        // Stops for which frame::typedLine returns null (buttons, grids) are skipped.
        QLineEdit *line = frame::typedLine(box);
        if (!line)
            continue;
        const std::optional<QString> kept = giveText(box, line);
        // The focus first leaves the box, so the next setFocus is a real entry; setFocus() without
        // an argument uses Qt::OtherFocusReason, the program's own move.
        elsewhere->setFocus(Qt::MouseFocusReason);
        box->setFocus();
        QVERIFY2(wholeTextSelected(box, line),
                 qPrintable(QString("the program's focus in %1 left \"%2\" unselected").arg(nameOf(box), line->text())));
        elsewhere->setFocus(Qt::MouseFocusReason);
        // The click lands 2 pixels inside the line's right edge, so a proper click leaves the
        // cursor there with nothing selected.
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 2, line->height() / 2));
        QVERIFY2(focusIsOn(box), qPrintable("a click gives no focus to " + nameOf(box)));
        QVERIFY2(line->text().isEmpty() || !line->hasSelectedText(),
                 qPrintable(QString("a click into %1 selected \"%2\" instead of placing the cursor")
                                .arg(nameOf(box), line->selectedText())));
        // Restored after both checks, so the box keeps its own empty text for later tests.
        putBack(line, kept);
    }
}

// The window the clerk sees around `window`: its MDI sub-window, else itself.
QWidget *frameAround(QWidget *window)
{
    // The parent is tested because an MDI child's widget sits inside its QMdiSubWindow, which
    // carries the title and the geometry.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

// A caption, a button with a text or a box, not a part of another control.
bool isControl(const QWidget *w)
{
    // All ancestors are walked, so a line edit inside a spin box or combo box, or a widget inside
    // a grid, is not judged on its own.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractSpinBox *>(p))
            return false;
    // Word-wrapping or empty labels and buttons without text are not checked.
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->wordWrap() && !label->text().isEmpty();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().isEmpty();
    // Any other widget counts only when it is a line edit, combo box or spin box.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}

// The width that shows a control's text whole: a push button's text within
// its margin and frame (the style's wider least width is a habit, not a
// need); a text box is only required to show a character (a list's whole
// items are checked by comboBoxCut).
int leastWidth(const QWidget *w)
{
    if (auto *button = qobject_cast<const QPushButton *>(w)) {
        // Mnemonic ampersands are not drawn, so "&Save" is measured as "Save".
        const QString text = button->text().remove(QLatin1Char('&'));
        const QStyle *style = button->style();
        // For instance, a text advance of 28 with a button margin of 6 and a frame width of 2
        // needs 28 + 6 + 2 × 2 = 38 pixels.
        return button->fontMetrics().horizontalAdvance(text) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    // Other captions and buttons need their minimumSizeHint width; every remaining control needs
    // one average character.
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w))
        return w->minimumSizeHint().width();
    return w->fontMetrics().averageCharWidth();
}

QString describe(const QWidget *w)
{
    // Captions and buttons are named in messages by their quoted text, anything else by nameOf.
    if (auto *label = qobject_cast<const QLabel *>(w))
        return "\"" + label->text() + "\"";
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return "\"" + button->text() + "\"";
    return nameOf(w);
}

// The suite's windows of their own now shown.
QList<QWidget *> shownWindows()
{
    QList<QWidget *> out;
    // Visible top-level windows that frame::isProgramWindow accepts; a before-and-after comparison
    // of this list shows which window a step opened.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && frame::isProgramWindow(w))
            out << w;
    return out;
}

} // namespace

void showActive(QMainWindow *main)
{
    // A fixed size, so the MDI area and its children are laid out in the same room whenever these
    // checks run.
    main->resize(1600, 1000);
    main->show();
    main->activateWindow();
    // QVERIFY here only ends this function; the caller still has to test currentTestFailed().
    QVERIFY(QTest::qWaitForWindowActive(main));
}

void showActiveWindow(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QWidget *activeChild(QMainWindow *main)
{
    // Only the first QMdiArea found is used; null comes back when there is no area or no active
    // sub-window.
    auto *area = main->findChild<QMdiArea *>();
    if (!area)
        return nullptr;
    QMdiSubWindow *sub = area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void checkFocusIn(QWidget *expected)
{
    // Catches a failed findChild lookup by the caller before focusIsOn would dereference null.
    QVERIFY(expected);
    QVERIFY2(focusIsOn(expected), qPrintable(QString("the focus is on %1, not on %2")
                                                  .arg(nameOf(QApplication::focusWidget()), nameOf(expected))));
}

bool drawnFocused(const QWidget *w)
{
    if (!w)
        return false;
    QStyleOption option;
    option.initFrom(w);
    // Both flags are needed: initFrom sets KeyboardFocusChange from the widget's window, so a
    // control focused only by a click does not count.
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

void checkInFront(QWidget *window)
{
    QVERIFY(window);
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QVERIFY2(sub && sub->mdiArea(), qPrintable(nameOf(window) + " is no MDI child"));
    QMdiArea *area = sub->mdiArea();
    // Re-evaluated on each QTRY retry, since activation of an MDI child can arrive later from the
    // event loop.
    const auto front = [area] {
        QMdiSubWindow *active = area->activeSubWindow();
        return active ? active->widget() : nullptr;
    };
    QTRY_VERIFY2(front() == window,
                 qPrintable(QString("%1 is the active window, not %2").arg(nameOf(front()), nameOf(window))));
    QMdiSubWindow *top = nullptr;
    // StackingOrder lists from bottom to top, so the last visible sub-window is the topmost;
    // hidden ones are skipped.
    for (QMdiSubWindow *s : area->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible())
            top = s;
    QVERIFY2(top == sub, qPrintable(QString("%1 lies above %2").arg(nameOf(top ? top->widget() : nullptr), nameOf(window))));
    // The focus is also waited for, since it follows activation.
    QTRY_VERIFY2(focusIsOn(window),
                 qPrintable(QString("the focus is on %1, not in %2").arg(nameOf(QApplication::focusWidget()), nameOf(window))));
}

void checkEnterWalks(const QList<QWidget *> &stops, QAbstractButton *button)
{
    QVERIFY(button);
    // Walks consecutive pairs; the last stop is only ever a target, and a list of fewer than two
    // stops walks nothing.
    for (int i = 0; i + 1 < stops.size(); ++i) {
        QVERIFY(stops[i]);
        // TabFocusReason starts the walk as a keyboard move, as a clerk arriving by Tab would.
        stops[i]->setFocus(Qt::TabFocusReason);
        QVERIFY2(focusIsOn(stops[i]), qPrintable(nameOf(stops[i]) + " takes no focus"));
        // The next box shows a text the clerk types over once Enter took him there.
        QLineEdit *next = stops[i + 1] ? frame::typedLine(stops[i + 1]) : nullptr;
        // The next box gets a text before Enter, so the selection check below has something to
        // find.
        const std::optional<QString> kept = next ? giveText(stops[i + 1], next) : std::nullopt;
        // Enter goes to the actual focus widget, which may be the inner line of a combo box or
        // spin box rather than the stop itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(focusIsOn(stops[i + 1]), qPrintable(QString("Enter in %1 went to %2, not to %3")
                                                         .arg(nameOf(stops[i]), nameOf(QApplication::focusWidget()),
                                                              nameOf(stops[i + 1]))));
        QVERIFY2(drawnFocused(QApplication::focusWidget()),
                 qPrintable(QString("Enter took the focus to %1, which is not drawn focused as after a Tab")
                                .arg(nameOf(stops[i + 1]))));
        if (next) {
            QVERIFY2(wholeTextSelected(stops[i + 1], next),
                     qPrintable(QString("Enter into %1 left \"%2\" unselected").arg(nameOf(stops[i + 1]), next->text())));
            // Restored straight after its check, before the next pair is walked.
            putBack(next, kept);
        }
    }
    // The button serves as the place the focus leaves from before each box is entered again.
    checkEntrySelects(stops, button);
    // The callee's QVERIFY only returned from the callee, so the failure is checked here before
    // pressing the button.
    if (QTest::currentTestFailed())
        return;
    QSignalSpy pressed(button, &QAbstractButton::clicked);
    button->setFocus(Qt::TabFocusReason);
    QVERIFY2(button->hasFocus(), qPrintable(nameOf(button) + " takes no focus"));
    QTest::keyClick(button, Qt::Key_Return);
    // Exactly one clicked signal is required: none means Enter did not press it, and two would be
    // a double press.
    QVERIFY2(pressed.count() == 1, qPrintable("Enter on " + nameOf(button) + " does not press it"));
}

void checkColumnsFitTitles(QTableView *grid)
{
    QVERIFY(grid);
    QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    for (int c = 0; c < header->count(); ++c) {
        // Hidden sections are skipped; shown ones compare their pixel size with the title's
        // advance in the header's own font.
        if (header->isSectionHidden(c))
            continue;
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(c) >= metrics.horizontalAdvance(title),
                 qPrintable(QString("column \"%1\" is %2 wide, its title %3")
                                .arg(title)
                                .arg(header->sectionSize(c))
                                .arg(metrics.horizontalAdvance(title))));
    }
}

void checkMessageButtonsInChinese(QWidget *parent)
{
    QStringList shown;
    // The single-shot runs inside the modal loop that confirm starts. It collects the buttons'
    // texts without ampersands into shown, captured by reference, and clicks Cancel so confirm
    // returns false.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            shown << b->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::Cancel)->click();
    });
    // confirm runs with setScripted(false), and true is put back afterwards for the rest of the
    // suite.
    frame::MessageBox::setScripted(false);
    const bool ok = frame::MessageBox::confirm(parent, QStringLiteral("确定要删除吗？"));
    frame::MessageBox::setScripted(true);
    QVERIFY(!ok);
    // Sorted, so the comparison does not depend on the order the style lays out the buttons.
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));

    // Each text is compared only over its leading characters after removing ampersands, so a
    // trailing mnemonic such as "(&Y)" is ignored.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("是"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("否"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("保存"));

    // Qt's file dialog (the frame's FileDialog outside tests): no English label.
    QFileDialog files(parent);
    // With the non-native dialog, labelText reports the labels of Qt's own widgets.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // Removes a mnemonic "(&X)" or a lone '&' before looking for Latin letters; for example
    // "保存(&S)" becomes "保存".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    for (const auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                             QFileDialog::Reject}) {
        const QString text = files.labelText(label).remove(mnemonic);
        // An empty label fails as well as one containing a Latin letter.
        QVERIFY2(!text.isEmpty() && !text.contains(latin), qPrintable("the file dialog shows " + text));
    }
}

void checkListWindow(QMainWindow *main, const ListHabits &list)
{
    // Commands are looked up as QAction children by object name.
    auto *command = main->findChild<QAction *>(list.command);
    QVERIFY2(command, qPrintable("no command " + list.command));
    command->trigger();
    QWidget *window = activeChild(main);
    QVERIFY2(window, qPrintable(list.command + " opened no window"));
    // An unnamed grid is the window's only one.
    auto *grid = list.grid.isEmpty() ? window->findChild<QTableView *>() : window->findChild<QTableView *>(list.grid);
    // When firstInList is empty the grid must hold the focus; a grid that was not found is null
    // and fails in checkFocusIn.
    checkFocusIn(list.firstInList.isEmpty() ? grid : window->findChild<QWidget *>(list.firstInList));
    if (QTest::currentTestFailed())
        return;
    checkColumnsFitTitles(grid);
    if (QTest::currentTestFailed())
        return;

    auto *add = window->findChild<QAbstractButton *>(list.addButton);
    QVERIFY2(add, qPrintable("no button " + list.addButton));
    // The dialog, opened afresh by the list's button, and its stops.
    const auto open = [&](QList<QWidget *> *stops) -> QWidget * {
        // The lambda reports with qFail and returns null, because QVERIFY's bare return cannot
        // leave a function that returns a pointer.
        add->click();
        QWidget *dialog = activeChild(main);
        // If the active child is still the list window, the button opened nothing new.
        if (!dialog || dialog == window) {
            QTest::qFail(qPrintable(list.addButton + " opened no dialog"), __FILE__, __LINE__);
            return nullptr;
        }
        stops->clear();
        for (const QString &name : list.stops) {
            *stops << dialog->findChild<QWidget *>(name);
            if (!stops->last()) {
                QTest::qFail(qPrintable("no control " + name), __FILE__, __LINE__);
                return nullptr;
            }
        }
        checkFocusIn(stops->first());
        return QTest::currentTestFailed() ? nullptr : dialog;
    };
    QList<QWidget *> stops;
    // The dialog is opened twice: checkEscapeCloses closes the first one, and the Enter walk needs
    // a fresh one.
    QWidget *dialog = open(&stops);
    if (!dialog)
        return;
    checkEscapeCloses(dialog);
    if (QTest::currentTestFailed() || !(dialog = open(&stops)))
        return;
    // A missing okButton is null and fails on checkEnterWalks' first QVERIFY.
    checkEnterWalks(stops, dialog->findChild<QAbstractButton *>(list.okButton));
}

void checkEscapeCloses(QWidget *window)
{
    QVERIFY(window);
    QWidget *focus = QApplication::focusWidget();
    // Escape must reach a control inside the window, so the window has to hold the focus first.
    QVERIFY2(focus && (focus == window || window->isAncestorOf(focus)), "the focus is not in the window");
    // QPointer, because closing may delete the window; the check passes whether it is deleted or
    // only hidden.
    const QPointer<QWidget> w = window;
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY2(!w || !w->isVisible(), qPrintable("Escape left " + nameOf(window) + " open"));
}

void checkOpensWhole(QWidget *window)
{
    QVERIFY(window);
    QWidget *outer = frameAround(window);
    const QString title = outer->windowTitle();
    // The whole frame must be at least as wide as frame::captionWidth reports for it.
    QVERIFY2(outer->width() >= frame::captionWidth(outer),
             qPrintable(QString("the title \"%1\" needs %2 pixels, its window is %3 wide")
                            .arg(title)
                            .arg(frame::captionWidth(outer))
                            .arg(outer->width())));
    if (auto *sub = qobject_cast<QMdiSubWindow *>(outer); sub && sub->mdiArea()) {
        // The sub-window's geometry is in the coordinates of the area's viewport, so the whole
        // rectangle must lie inside that viewport's rect.
        const QRect area = sub->mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(sub->geometry()),
                 qPrintable(QString("\"%1\" (%2×%3 at %4,%5) reaches out of the main window's area (%6×%7)")
                                .arg(title)
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(sub->x())
                                .arg(sub->y())
                                .arg(area.width())
                                .arg(area.height())));
    }
    // Every descendant shown within the window and accepted by isControl is checked, at any depth.
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || !isControl(c))
            continue;
        // mapTo gives the control's corner in the window's coordinates, so controls nested in
        // group boxes are measured against the window itself.
        const QRect place(c->mapTo(window, QPoint(0, 0)), c->size());
        QVERIFY2(window->rect().contains(place),
                 qPrintable(QString("%1 lies outside \"%2\"").arg(describe(c), title)));
        // A control must be at least as high as one line of its font.
        QVERIFY2(c->width() >= leastWidth(c) && c->height() >= c->fontMetrics().height(),
                 qPrintable(QString("%1 in \"%2\" is cut").arg(describe(c), title)));
        if (auto *combo = qobject_cast<const QComboBox *>(c)) {
            const QString cut = comboBoxCut(combo);
            QVERIFY2(cut.isEmpty(), qPrintable(cut + " in \"" + title + "\""));
        }
    }
    // The page in sight reaches down to the window's foot: what lies below its
    // lowest control is no more than a margin. A window of fixed size (a guide
    // whose pages share one frame) is laid out by its maker.
    if (window->minimumSize() == window->maximumSize())
        return;
    for (QStackedWidget *pages : window->findChildren<QStackedWidget *>()) {
        // A QStackedWidget whose parent is a QTabWidget is skipped, as are stacked widgets that
        // are hidden or have no current page.
        if (!pages->isVisibleTo(window) || qobject_cast<QTabWidget *>(pages->parentWidget()) || !pages->currentWidget())
            continue;
        QWidget *page = pages->currentWidget();
        int bottom = 0;
        // Only direct children of the current page count. QRect::bottom() is y + height − 1, so a
        // child at y 10 and 20 high ends at 30.
        for (QWidget *c : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(page))
                bottom = qMax(bottom, c->geometry().bottom() + 1);
        const int blank = page->height() - bottom;
        // At most two font lines may stay empty; for instance, a 300-pixel page whose lowest
        // control ends at 250 with a 17-pixel font leaves 50 > 34 and fails.
        QVERIFY2(blank <= 2 * page->fontMetrics().height(),
                 qPrintable(QString("the page %1 of \"%2\" is %3 pixels high, %4 of them empty")
                                .arg(nameOf(page), title)
                                .arg(page->height())
                                .arg(blank)));
    }
}

QString comboBoxCut(const QComboBox *box)
{
    const QFontMetrics metrics = box->fontMetrics();
    // The text as drawn: its ink, without the room an advance leaves after it.
    const auto ink = [&metrics](const QString &text) { return metrics.boundingRect(text).width(); };
    // The placeholder is measured too, and only a strictly wider item replaces the candidate, so
    // the first of equally wide texts is kept.
    QString longest = box->placeholderText();
    for (int i = 0; i < box->count(); ++i)
        if (ink(box->itemText(i)) > ink(longest))
            longest = box->itemText(i);
    // A box with no items and no placeholder must still show kEmptyComboCharacters repetitions of
    // one fixed character.
    if (longest.isEmpty())
        longest = QString(frame::kEmptyComboCharacters, QChar(0x4E2D));
    // The option carries the box's editable and frame state, so the style returns the edit field
    // as this box lays it out.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    const int field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    const int needed = ink(longest);
    // An empty string means the field is wide enough.
    if (field >= needed)
        return {};
    return QString("%1 shows %2 pixels of \"%3\", which needs %4").arg(nameOf(box)).arg(field).arg(longest).arg(needed);
}

void checkCommandOpensWhole(QMainWindow *main, const QString &command, const QStringList &buttons)
{
    auto *action = main->findChild<QAction *>(command);
    QVERIFY2(action, qPrintable("no command " + command));
    // A dialog that waits for its answer is checked, then closed, while it waits.
    bool lastStep = buttons.isEmpty();
    // Set from the timer when a program modal appeared, which ends the walk; lastStep starts true
    // when the command itself is the last step.
    bool waited = false;
    QTimer watch;
    // The timer polls every 20 ms, but only while a step runs; a modal dialog blocks go() in its
    // own event loop, which still delivers these timeouts.
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Modal widgets that frame::isProgramWindow does not accept are left alone.
        if (!modal || !frame::isProgramWindow(modal))
            return;
        waited = true;
        if (lastStep)
            checkOpensWhole(modal);
        else
            QTest::qFail(qPrintable(nameOf(modal) + " waits for an answer before the last step"), __FILE__, __LINE__);
        // Closing the modal ends its event loop, so the blocked step returns.
        modal->close();
    });
    // The window a step opened: a new window of its own, else a new active MDI child.
    const auto step = [&](const std::function<void()> &go) -> QWidget * {
        // The shown windows and the active child are recorded before the step, so a new window can
        // be told apart from the old ones afterwards.
        const QList<QWidget *> known = shownWindows();
        const QPointer<QWidget> child = activeChild(main);
        watch.start();
        go();
        watch.stop();
        for (QWidget *w : shownWindows())
            if (!known.contains(w))
                return w;
        QWidget *now = activeChild(main);
        // Without a new top-level window, the active MDI child counts only if it changed; after a
        // modal was checked the result is null.
        return waited || now == child ? nullptr : now;
    };
    QWidget *window = step([action] { action->trigger(); });
    // The walk stops early once a modal was handled or a check failed.
    for (int i = 0; i < buttons.size() && !waited && !QTest::currentTestFailed(); ++i) {
        QVERIFY2(window, qPrintable(command + " opened no window"));
        auto *button = window->findChild<QAbstractButton *>(buttons[i]);
        QVERIFY2(button, qPrintable("no button " + buttons[i] + " in " + nameOf(window)));
        // Set before the click, since the timer reads it while the click's modal dialog waits.
        lastStep = i + 1 == buttons.size();
        window = step([button] { button->click(); });
    }
    // A modal dialog was already checked and closed inside the timer, so nothing is left to check
    // here.
    if (waited || QTest::currentTestFailed())
        return;
    QVERIFY2(window, qPrintable((buttons.isEmpty() ? command : buttons.last()) + " opened no window"));
    checkOpensWhole(window);
    // The frame is closed, which for an MDI child is its sub-window.
    frameAround(window)->close();
}

QWidget *checkEntryWindow(QMainWindow *main, const QString &command, const QStringList &stops, const QString &button)
{
    auto *action = main->findChild<QAction *>(command);
    if (!action) {
        QTest::qFail(qPrintable("no command " + command), __FILE__, __LINE__);
        return nullptr;
    }
    action->trigger();
    QWidget *window = activeChild(main);
    if (!window) {
        QTest::qFail(qPrintable(command + " opened no window"), __FILE__, __LINE__);
        return nullptr;
    }
    QList<QWidget *> controls;
    for (const QString &name : stops) {
        controls << window->findChild<QWidget *>(name);
        if (!controls.last()) {
            QTest::qFail(qPrintable("no control " + name), __FILE__, __LINE__);
            return nullptr;
        }
    }
    checkFocusIn(controls.first());
    if (!QTest::currentTestFailed())
        checkEnterWalks(controls, window->findChild<QAbstractButton *>(button));
    return window;
}

void addListHabitColumns()
{
    // Names and types must match the QFETCH calls in fetchListHabits, which reads them from the
    // current data row.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("firstInList");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("addButton");
    QTest::addColumn<QStringList>("stops");
    QTest::addColumn<QString>("okButton");
}

ListHabits fetchListHabits()
{
    QFETCH(QString, command);
    QFETCH(QString, firstInList);
    QFETCH(QString, grid);
    QFETCH(QString, addButton);
    QFETCH(QStringList, stops);
    QFETCH(QString, okButton);
    // The fields are filled in ListHabits' declaration order: command, firstInList, grid,
    // addButton, stops, okButton.
    return {command, firstInList, grid, addButton, stops, okButton};
}

namespace {

QPrintPreviewDialog *openPreview()
{
    QPrintPreviewDialog *preview = nullptr;
    // Of the visible top-level windows named "ReportPreview", the last in topLevelWidgets order is
    // taken; null when none is a QPrintPreviewDialog.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ReportPreview") && w->isVisible())
            preview = qobject_cast<QPrintPreviewDialog *>(w);
    return preview;
}

} // namespace

void checkPreviewTitled(const QString &title)
{
    QPrintPreviewDialog *preview = openPreview();
    QVERIFY2(preview, "no report preview is open");
    QCOMPARE(preview->windowTitle(), title);
    auto *pdf = preview->findChild<QAction *>(QStringLiteral("actionExportPdf"));
    QVERIFY(pdf);
    // The record of proposed file names is cleared, so lastProposed can only come from this
    // export.
    frame::FileDialog::clear();
    pdf->trigger(); // nothing queued: the clerk cancels
    // Only the file name is compared, so the proposed folder does not matter.
    QCOMPARE(QFileInfo(frame::FileDialog::lastProposed()).fileName(), title + QStringLiteral(".pdf"));
}

void checkPreviewAtPageWidth()
{
    QPrintPreviewDialog *preview = openPreview();
    QVERIFY2(preview, "no report preview is open");
    auto *view = preview->findChild<QGraphicsView *>();
    QVERIFY(view && view->scene());
    // The pages as drawn in the view, once the preview has laid them out.
    const auto pageWidth = [view] { return view->mapFromScene(view->scene()->itemsBoundingRect()).boundingRect().width(); };
    // The page's width is its items' bounding rectangle mapped into view coordinates, compared
    // with the viewport's width.
    const auto room = [view] { return view->viewport()->width(); };
    // The page must cover at least nine tenths of the room, for instance 720 pixels of an
    // 800-pixel viewport; QTRY waits for the preview to lay out its pages.
    QTRY_VERIFY2(pageWidth() >= room() * 9 / 10,
                 qPrintable(QString("the page is %1 pixels wide in a preview of %2").arg(pageWidth()).arg(room())));
    // No horizontal scroll range means no part of the page lies out of sight sideways.
    QVERIFY2(view->horizontalScrollBar()->maximum() == 0,
             qPrintable(QString("the page is %1 pixels wide, the preview shows %2").arg(pageWidth()).arg(room())));
}

void pickWithMouse(QComboBox *combo, const QString &text)
{
    QVERIFY(combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2)); // the arrow
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    // findText returns −1 for a missing item, which gives an invalid index and fails the next
    // check.
    const QModelIndex item = view->model()->index(combo->findText(text), combo->modelColumn());
    QVERIFY2(item.isValid(), qPrintable(text + " is not in the list"));
    QTest::qWait(QApplication::doubleClickInterval() + 100); // the list takes no release sooner after opening
    // On the part of the item in sight: a list narrower than its items cuts them at its edge.
    const QRect shown = view->visualRect(item).intersected(view->viewport()->rect());
    // The click goes to the viewport, where the list's items receive mouse events.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, shown.center());
    // The list closes once an item is picked.
    QTRY_VERIFY(!view->isVisible());
}

void checkDateInChinese(QMainWindow *main)
{
    const QDate today = QDate::currentDate();
    // Year, month and day are written without leading zeros, so month 3 must read "3月", not "03月".
    const QString date = QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
    QStringList shown;
    for (QLabel *label : main->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("系统时间")))
            shown << label->text();
    // Exactly one label may start with "系统时间"; a second one or none fails.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(date), qPrintable(shown.first()));
}

void checkHelpFileMissing(QMainWindow *main, const QString &fileName)
{
    auto *help = main->findChild<QAction *>(QStringLiteral("act_help"));
    QVERIFY2(help, "no command act_help");
    // The message record is cleared, so exactly one entry must come from the help command.
    frame::MessageBox::clear();
    help->trigger();
    QCOMPARE(frame::MessageBox::shown().size(), 1);
    // The expected text has fileName put into the "%1" place.
    QCOMPARE(frame::MessageBox::last().text, QStringLiteral("找不到帮助文件“%1”！").arg(fileName));
}

} // namespace testsupport
