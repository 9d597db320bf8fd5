#pragma once
// A combo box shows what it holds whole: it is at least as wide as its
// longest item and its hint (the text shown while nothing is chosen, such as
// "请先在…中增加考试类型"), and an empty one keeps room for a short name, so a
// list whose items come later, or never (a grade without class groups), is
// no sliver. The width follows the items and the hint when they change after
// the window opened. A box its window gave a fixed width, and an editor in a
// table's cell, keep theirs. Installed at start-up by installDesktopHabits for
// the suite's own windows (Qt's standard dialogs size their own boxes).
class QApplication;

namespace frame {

// The characters of a short name (a class group's, a grade's) an empty box has room for.
constexpr int kEmptyComboCharacters = 6;

void installComboWidths(QApplication &app);

} // namespace frame
