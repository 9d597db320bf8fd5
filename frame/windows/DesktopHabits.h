#pragma once
// Habits of a desktop program that a clerk expects everywhere, installed once
// at start-up (runProgram does it; tests call it themselves):
// - Enter on a focused button presses it, as Space does;
// - Qt's own texts (standard buttons, file and print dialogs, the print
//   preview's tool tips) read in Chinese, as the programs' captions do,
//   whatever the machine's locale.
class QApplication;
class QWidget;

namespace frame {

void installDesktopHabits(QApplication &app);
// Loads Qt's Chinese translations; false when the files are not installed.
bool installChineseTranslations(QApplication &app);
// Gives the focus to the first box of a window (else its first control that
// takes Tab), unless a box inside already has it.
void focusFirstControl(QWidget *window);

} // namespace frame
