#pragma once
// Habits of a desktop program that a clerk expects everywhere, installed once
// at start-up (runProgram does it; tests call it themselves):
// - Enter on a focused button presses it, as Space does;
// - a box the focus enters by Tab, by Enter or by the program selects its
//   whole text, so typing replaces it; a click places the cursor;
// - Escape in a dialog presses its "取消" or "关闭" (EscapeCancels.h);
// - a click into a date box selects the part clicked, and Home and End its
//   first and last part, for typing over it (DateSections.h);
// - a combo box shows its longest item and its hint whole, and an empty one
//   keeps room for a short name (ComboWidth.h);
// - dialogs and tool windows open with their title and the page in sight
//   whole (WindowFit.h);
// - the columns of every table view show their titles and values whole
//   (keepColumnsFitted, ColumnFit.h);
// - a window that closes hands the front back to the window it was opened
//   from (OpenerToFront.h);
// - Qt's own texts (standard buttons, file and print dialogs, the print
//   preview's tool tips) read in Chinese, as the programs' captions do,
//   whatever the machine's locale.
class QApplication;
class QLineEdit;
class QWidget;

namespace frame {

void installDesktopHabits(QApplication &app);
// Loads Qt's Chinese translations; false when the files are not installed.
bool installChineseTranslations(QApplication &app);
// The suite's own windows: each window in a program's MDI area, and its
// dialogs and tool windows (not Qt's standard dialogs, nor main windows).
bool isProgramWindow(const QWidget *w);
// Gives the focus to the first box of a window (else its first control that
// takes Tab), unless a box inside already has it.
void focusFirstControl(QWidget *window);
// The line a clerk types into when the focus enters `box`: a line edit's own,
// an editable list's or a spin box's; none for a date box, which keeps its
// own habit (it selects the part typed first), or a control without text.
QLineEdit *typedLine(QWidget *box);

} // namespace frame
