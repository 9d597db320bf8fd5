#pragma once
// Every window opens with the focus in its first box: each dialog, tool
// window and MDI child of the program (isProgramWindow), on its first show,
// gets frame::focusFirstControl() unless a box inside already has the focus
// (the window's own choice stays). Installed at
// start-up by setUpApplication; message boxes keep their default button.
class QApplication;

namespace frame {

void installFirstBoxFocus(QApplication &app);

} // namespace frame
