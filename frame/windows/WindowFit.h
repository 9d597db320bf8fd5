#pragma once
// Windows open at a size that shows their title and their contents whole:
// - a dialog or tool window of the program is at least as wide as its
//   caption needs, title bar buttons included (captionWidth);
// - pages shown one at a time (a wizard's steps) size the window to the page
//   in sight, not to the largest one, and the window follows when another
//   page comes, so no step opens half empty or cut.
// Installed at start-up by installDesktopHabits for the program's dialogs and
// tool windows; a window in the MDI area gets the same from show_form.
class QApplication;
class QWidget;

namespace frame {

void installWindowFit(QApplication &app);
// The width `window` (a window of its own, or an MDI sub-window) needs to show
// its caption whole beside its title bar's icon and buttons.
int captionWidth(const QWidget *window);
// The stacked pages inside `window` (not a tab widget's) count with the page
// in sight only; when another page comes, `window` is sized to it. False when
// `window` has no such pages.
bool sizeToShownPages(QWidget *window);

} // namespace frame
