#pragma once
class QComboBox;

namespace frame {
class ListWindow;
}

namespace scores {

// "年级代码" over a list window's rows: the grades of the score program's
// classes, the first selected; choosing another re-reads the list.
QComboBox *addGradeFilter(frame::ListWindow *list);

} // namespace scores
