#pragma once
// Escape in a dialog is its "取消" (or "关闭"): the key presses that button,
// so whatever the button does first (asking before losing typed input) still
// happens. Escape taken by a box, an open list or a grid's editor stays
// theirs. A dialog without such a button is closed as its title bar's close
// button would, through its own close check. Installed at start-up by
// installDesktopHabits.
class QApplication;

namespace frame {

void installEscapeCancels(QApplication &app);

} // namespace frame
