/*
 * Builds the class add-or-edit dialog on the shared edit-dialog base, with five named line edits
 * for grade code, class code, class name, teacher and count. startAdd or startEdit has to run
 * before confirm, because they call prepare with the title and, for edits, the row id. confirm
 * reads all five boxes back into a ClassEntry and hands it to saveClass. A refusal is mapped to a
 * box name so the base can point at that box. Boxes are looked up again by object name through
 * box(), so the names set in the constructor and those from boxName must stay the same.
 */
#include "ClassDialog.h"
#include "FieldBoxes.h"

#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/windows/KeyFilters.h"

#include <QLineEdit>

namespace students {

namespace {
const Field kBoxes[] = {Field::GradeCode, Field::ClassCode, Field::ClassName, Field::Teacher, Field::Count};
}

Tfrm_class_mainten::Tfrm_class_mainten(QWidget *list) : EditDialog(list)
{
    setObjectName("Tfrm_class_mainten");
    // Grade, class and count boxes take digits only; the grade and class lengths given here are
    // replaced in startAdd by the current student-code layout.
    frame::digitsOnly(addEdit(boxName(Field::GradeCode), "年级代码：", 4));
    frame::digitsOnly(addEdit(boxName(Field::ClassCode), "班级代码：", 6));
    addEdit(boxName(Field::ClassName), "班级名称：", 50);
    addEdit(boxName(Field::Teacher), "班主任：", 10);
    frame::digitsOnly(addEdit(boxName(Field::Count), "人数：  ", 5));
}

QLineEdit *Tfrm_class_mainten::box(Field field) const { return findChild<QLineEdit *>(boxName(field)); }

void Tfrm_class_mainten::startAdd()
{
    // Turned back on because startEdit leaves both code boxes disabled.
    box(Field::GradeCode)->setEnabled(true);
    box(Field::ClassCode)->setEnabled(true);
    prepare("增加班级");
    // The code lengths follow the student-code layout in force when the add starts.
    box(Field::GradeCode)->setMaxLength(code_layout().grade_end);
    box(Field::ClassCode)->setMaxLength(code_layout().class_end);
    box(Field::GradeCode)->setFocus();
}

void Tfrm_class_mainten::startEdit(const QVariant &id, const ClassEntry &row)
{
    prepare("修改班级", id);
    box(Field::GradeCode)->setText(row.gradeCode);
    box(Field::ClassCode)->setText(row.classCode);
    box(Field::ClassName)->setText(row.className);
    box(Field::Teacher)->setText(row.teacher);
    box(Field::Count)->setText(row.count);
    // An existing class keeps its codes; only name, teacher and count can be changed here.
    box(Field::GradeCode)->setEnabled(false);
    box(Field::ClassCode)->setEnabled(false);
    box(Field::ClassName)->setFocus();
}

void Tfrm_class_mainten::confirm()
{
    // The first member is the id text set up by prepare, so an edit saves back to the row it was
    // opened on.
    const ClassEntry entry{idText(),
                           box(Field::GradeCode)->text(),
                           box(Field::ClassCode)->text(),
                           box(Field::ClassName)->text(),
                           box(Field::Teacher)->text(),
                           box(Field::Count)->text()};
    const bool saved = trySave(
        [&] {
            const Refusal r = saveClass(frame::Database::db(), entry, code_layout());
            // The refused field becomes a box name, so trySave can focus the offending box.
            return BoxRefusal{boxName(r.field), r.message};
        },
        "错误", frame::MsgIcon::Warning);
    if (!saved)
        return;
    if (!isChange()) {
        // Ready for the next class.
        for (const Field f : kBoxes)
            box(f)->clear();
        box(Field::GradeCode)->setFocus();
    } else {
        box(Field::ClassName)->setFocus();
    }
}

} // namespace students
