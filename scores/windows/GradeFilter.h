#pragma once
#include <QString>

class QComboBox;
class QWidget;

namespace frame {
class ListWindow;
}

namespace scores {

// What an empty grade list tells the clerk: the score program's grades are
// those of its classes, which come from the student register.
inline const QString kNoGrades = QStringLiteral("请先在“班级设置”中“从学籍调入”班级！");

// Fills a grade box with the grades of the score program's classes, the first
// selected; an empty box shows where its grades come from.
void fillGradeBox(QWidget *parent, QComboBox *grade);
// "年级代码" over a list window's rows, filled as above; choosing another
// grade re-reads the list.
QComboBox *addGradeFilter(frame::ListWindow *list);
// Whether a grade is chosen; otherwise says where the grades come from.
bool gradeChosen(QWidget *parent, const QComboBox *grade);

} // namespace scores
