/*
 * Edits one grade's code and name. The code box gets its length from the code layout when adding
 * and is locked when editing. confirm() saves through saveGrade with the code layout.
 */
#include "Tfrm_grade_mainten.h"

#include "students/StudCodeLayout.h"

#include "frame/windows/KeyFilters.h"

#include <QLineEdit>

namespace students {

Tfrm_grade_mainten::Tfrm_grade_mainten(QWidget *list) : EditDialog(list)
{
    setObjectName("Tfrm_grade_mainten");
    frame::digitsOnly(addBox("edit_gradecode", "年级代码：", 4, Field::GradeCode));
    addBox("edit_gradename", "年级名称：", 50, Field::GradeName);
}

void Tfrm_grade_mainten::startAdd()
{
    setWindowTitle("新增年级");
    setId({});
    box(Field::GradeCode)->clear();
    box(Field::GradeCode)->setEnabled(true);
    // The code length is set from the current code layout at each add.
    box(Field::GradeCode)->setMaxLength(code_layout().grade_end);
    box(Field::GradeName)->clear();
    box(Field::GradeCode)->setFocus();
}

void Tfrm_grade_mainten::startEdit(const QString &id, const QString &code, const QString &name)
{
    setWindowTitle("修改年级");
    setId(id);
    box(Field::GradeCode)->setText(code);
    // A grade's code is fixed once stored; only its name can be changed.
    box(Field::GradeCode)->setEnabled(false);
    box(Field::GradeName)->setText(name);
    box(Field::GradeName)->setFocus();
}

void Tfrm_grade_mainten::confirm()
{
    const GradeEntry entry{id(), box(Field::GradeCode)->text(), box(Field::GradeName)->text()};
    // The result is not used: the boxes keep their text whether the save worked or not.
    trySave([&] { return saveGrade(frame::Database::db(), entry, code_layout()); }, "错误", true);
}

} // namespace students
