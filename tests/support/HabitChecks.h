#pragma once
// Checks of the desktop habits a clerk relies on in every window of a program
// (Enter walks the boxes and presses the focused button, a box the focus
// enters shows its text selected for typing over, the first box has the
// focus, columns show their titles, Qt's buttons read in Chinese, the help
// command answers). They report through QTest: after each call the test
// returns when QTest::currentTestFailed().
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QMainWindow;
class QTableView;
class QWidget;

namespace testsupport {

// Shows the main window and waits until it is the active window.
void showActive(QMainWindow *main);
// Shows a window of its own at the size it chose and waits until it is active.
void showActiveWindow(QWidget *window);
// The widget of the active MDI child of the main window (null when none).
QWidget *activeChild(QMainWindow *main);
// The control with the focus is `expected` (or inside it, as an editable list's line).
void checkFocusIn(QWidget *expected);
// The style draws `w` focused, as it draws a control reached by Tab: it has the
// focus, in a window whose focus the keyboard moved.
bool drawnFocused(const QWidget *w);
// `window`, a child of an MDI area, is in front: the area's active child, above
// the other children, with the focus inside it.
void checkInFront(QWidget *window);
// Enter in each of `stops` moves the focus to the next one, which is drawn
// focused as after a Tab, and Enter on the focused `button` presses it. Where Enter in the last box leads to the
// button, the button is the last stop. Each text box among the stops, entered
// by Enter or by the program, selects its whole text (an empty one is given a
// text for the check and gets its own back); a click into it places the cursor.
void checkEnterWalks(const QList<QWidget *> &stops, QAbstractButton *button);
// Escape in the window's focused control closes it (its "取消" or "关闭").
void checkEscapeCloses(QWidget *window);
// The window opened whole: its title fits its title bar, it lies in sight
// (an MDI child inside its area), every caption, button and box in it is
// shown whole and inside it (a list with its longest item and its hint, see
// comboBoxCut), and the page in sight (a wizard's step) fills
// the window instead of leaving it half empty.
void checkOpensWhole(QWidget *window);
// Why a combo box does not show what it holds whole (empty when it does): the
// field its text shows in is narrower than its longest item or its hint, or,
// holding no text at all, than a short name of kEmptyComboCharacters.
QString comboBoxCut(const QComboBox *box);
// Triggers the main window's `command`, then clicks each of `buttons` in the
// window opened last, and checks the window the last step opened with
// checkOpensWhole(); a dialog that waits for its answer is checked while it
// waits. The window opened last is closed.
void checkCommandOpensWhole(QMainWindow *main, const QString &command, const QStringList &buttons);
// Every shown column is at least as wide as its title.
void checkColumnsFitTitles(QTableView *grid);
// A question asked through the frame's message box shows "确定" and "取消",
// and Qt's own dialog buttons and file dialog are in Chinese.
void checkMessageButtonsInChinese(QWidget *parent);
// A list window opened by a command of the main window, and its editing dialog.
struct ListHabits {
    QString command;     // the main window's command that opens the list
    QString firstInList; // the control that has the focus when the list opens (empty: the grid)
    QString grid;        // the list's grid (empty: the window's only one)
    QString addButton;   // the list's button that opens the editing dialog
    QStringList stops;   // the dialog's controls in Enter order; the first has the focus
    QString okButton;    // the dialog's "确定"
};
// Opens the list from the main window, checks its focus and columns, opens the
// dialog and checks its focus, that Escape closes it, and, opened again, that
// Enter walks the stops and presses "确定".
void checkListWindow(QMainWindow *main, const ListHabits &list);
// A window the command opens with its boxes at hand (an entry or query
// window): the focus is in its first stop, Enter walks the stops and presses
// `button`. Returns the window.
QWidget *checkEntryWindow(QMainWindow *main, const QString &command, const QStringList &stops, const QString &button);
// Adds the columns of ListHabits to a data-driven test (read back with fetchListHabits()).
void addListHabitColumns();
ListHabits fetchListHabits();

// The report preview opened last is titled `title` (the report's Chinese
// title, not its template's file name), and its "导出PDF" proposes a file of
// that name. The preview stays open.
void checkPreviewTitled(const QString &title);
// The report preview opened last shows its page as wide as its window: the
// page's width fills the view (its text readable without zooming), none of it
// out of sight. The preview stays open.
void checkPreviewAtPageWidth();

// Opens the list of `combo` with a click on its arrow and clicks the item
// `text`, as a mouse user picks.
void pickWithMouse(QComboBox *combo, const QString &text);

// The main window's "系统时间" in its status bar reads today's date in Chinese,
// whatever the machine's locale.
void checkDateInChinese(QMainWindow *main);
// The main window's command "act_help" says the help file is missing.
void checkHelpFileMissing(QMainWindow *main, const QString &fileName);

} // namespace testsupport
