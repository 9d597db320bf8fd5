#pragma once
// Enter in a dialog's edit boxes moves to the next control in tab order, as a
// Tab would, and does not press the dialog's default button.
//   frame::enterMovesFocus({edit_name, edit_code, combo_class});
// A window that also acts on Enter in one box calls focusNextControl() itself.
#include <QList>

class QEvent;
class QWidget;

namespace frame {

void enterMovesFocus(const QList<QWidget *> &controls);
// Every line edit, combo box and spin box inside `window`.
void enterMovesFocusInEdits(QWidget *window);
// Gives the focus to the next enabled, visible control after `from` in tab
// order, drawn focused as after a Tab.
void focusNextControl(QWidget *from);
// True for a key press of Return or Enter.
bool isEnterKey(const QEvent *event);

} // namespace frame
