#pragma once
// When a window closes, the window it was opened from comes back to the front,
// not some other window of the program:
// - in an MDI area, closing the active child activates and raises the child
//   that was active before it (not the next one in the order they opened);
// - a window of its own (a dialog, a message box, a tool window) that closes
//   while it is the active window hands the activation back to the window
//   that was active when it opened, when that one is still open and in sight.
// Installed at start-up by installDesktopHabits.
class QApplication;

namespace frame {

void installOpenerToFront(QApplication &app);

} // namespace frame
