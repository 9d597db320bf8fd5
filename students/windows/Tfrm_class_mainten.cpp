/*
 * Edits one class row: grade code, class code, name, head teacher and count. startAdd() and
 * startEdit() switch the dialog between adding and editing; an empty id means add. confirm() saves
 * through saveClass with the code layout. After a successful add it empties the boxes for the next
 * class; after an edit it keeps them.
 */
#include "Tfrm_class_mainten.h"

#include "students/StudCodeLayout.h"

#include "frame/windows/EnterMovesFocus.h"
#include "frame/windows/KeyFilters.h"

#include <QLineEdit>

namespace students {

Tfrm_class_mainten::Tfrm_class_mainten(QWidget *list) : EditDialog(list)
{
    setObjectName("Tfrm_class_mainten");
    // These lengths hold only until the first startAdd(), which takes them from the code layout.
    frame::digitsOnly(addBox("edit_gradecode", "年级代码：", 4, Field::GradeCode));
    frame::digitsOnly(addBox("edit_classcode", "班级代码：", 6, Field::ClassCode));
    addBox("edit_classname", "班级名称：", 50, Field::ClassName);
    addBox("edit_teacher", "班主任：", 10, Field::Teacher);
    frame::digitsOnly(addBox("edit_prsnum", "人数：  ", 5, Field::Count));
    frame::enterMovesFocusInEdits(this);
}

void Tfrm_class_mainten::startAdd()
{
    setWindowTitle("增加班级");
    setId({});
    // The code lengths come from the current code layout at each add, so they follow any change to
    // that layout.
    box(Field::GradeCode)->setMaxLength(code_layout().grade_end);
    box(Field::ClassCode)->setMaxLength(code_layout().class_end);
    for (const Field f : {Field::GradeCode, Field::ClassCode, Field::ClassName, Field::Teacher, Field::Count})
        box(f)->clear();
    // Needed because startEdit() disables both code boxes and the same dialog is reused.
    box(Field::GradeCode)->setEnabled(true);
    box(Field::ClassCode)->setEnabled(true);
    box(Field::GradeCode)->setFocus();
}

void Tfrm_class_mainten::startEdit(const QString &id, const ClassEntry &row)
{
    setWindowTitle("修改班级");
    setId(id);
    box(Field::GradeCode)->setText(row.gradeCode);
    box(Field::ClassCode)->setText(row.classCode);
    box(Field::ClassName)->setText(row.className);
    box(Field::Teacher)->setText(row.teacher);
    box(Field::Count)->setText(row.count);
    // Grade and class code cannot be changed while editing; only the name, teacher and count can.
    box(Field::GradeCode)->setEnabled(false);
    box(Field::ClassCode)->setEnabled(false);
    box(Field::ClassName)->setFocus();
}

void Tfrm_class_mainten::confirm()
{
    const ClassEntry entry{id(),
                           box(Field::GradeCode)->text(),
                           box(Field::ClassCode)->text(),
                           box(Field::ClassName)->text(),
                           box(Field::Teacher)->text(),
                           box(Field::Count)->text()};
    // If the save fails, the boxes keep their text and focus stays where it was.
    if (!trySave([&] { return saveClass(frame::Database::db(), entry, code_layout()); }, "错误", true))
        return;
    if (id().isEmpty()) {
        // Ready for the next class.
        for (const Field f : {Field::GradeCode, Field::ClassCode, Field::ClassName, Field::Teacher, Field::Count})
            box(f)->clear();
        box(Field::GradeCode)->setFocus();
    } else {
        box(Field::ClassName)->setFocus();
    }
}

} // namespace students
