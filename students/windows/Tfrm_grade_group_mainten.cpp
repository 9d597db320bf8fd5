/*
 * Edits one grade group: name, class list and grade code, where the grade code is read-only and
 * comes from the list's chosen grade. startEdit() records the stored grade, class list and name;
 * confirm() passes the old grade and class list to saveGroup with the layout's class length. After
 * an add the name and class list are cleared for the next group. After an edit the recorded values
 * are updated to what was saved.
 */
#include "Tfrm_grade_group_mainten.h"

#include "students/StudCodeLayout.h"

#include "frame/windows/EnterMovesFocus.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace students {

Tfrm_grade_group_mainten::Tfrm_grade_group_mainten(QWidget *list) : EditDialog(list)
{
    setObjectName("Tfrm_grade_group_mainten");
    addBox("edit_groupname", "组名：", 20, Field::GroupName);
    addBox("edit_classlist", "班级列表：", 100, Field::ClassList);
    // Read-only, because the grade is set by startAdd() or startEdit() from the list window.
    addBox("edit_gradecode", "年级代码：", 8, Field::GradeCode)->setReadOnly(true);
    auto *note = new QLabel("两位两位表示班级", this);
    note->setObjectName("lbl_note");
    layout()->addWidget(note);
    frame::enterMovesFocusInEdits(this);
}

void Tfrm_grade_group_mainten::startAdd(const QString &gradeCode)
{
    setWindowTitle("增加年级组");
    setId({});
    // Empty old values tell saveGroup there are no earlier classes to take out.
    m_oldGrade.clear();
    m_oldClassList.clear();
    m_oldGroupName.clear();
    box(Field::GroupName)->clear();
    box(Field::ClassList)->clear();
    box(Field::GradeCode)->setText(gradeCode);
    box(Field::GroupName)->setFocus();
}

void Tfrm_grade_group_mainten::startEdit(const QString &id, const QString &gradeCode, const QString &groupName,
                                         const QString &classList)
{
    setWindowTitle("修改年级组");
    setId(id);
    box(Field::GroupName)->setText(groupName);
    box(Field::ClassList)->setText(classList);
    box(Field::GradeCode)->setText(gradeCode);
    m_oldGrade = gradeCode;
    m_oldClassList = classList;
    m_oldGroupName = groupName;
    box(Field::GroupName)->setFocus();
}

void Tfrm_grade_group_mainten::confirm()
{
    const GroupEntry entry{id(),          box(Field::GroupName)->text(), box(Field::GradeCode)->text(),
                           box(Field::ClassList)->text(), m_oldGrade,      m_oldClassList};
    // On failure the dialog keeps its input and the old values stay unchanged.
    if (!trySave([&] { return saveGroup(frame::Database::db(), entry, code_layout().ClassLen()); }, "提示", false))
        return;
    if (id().isEmpty()) {
        box(Field::ClassList)->clear();
        box(Field::GroupName)->clear();
        box(Field::GroupName)->setFocus();
    } else {
        // The recorded values follow the save, trimmed as stored, so a second edit in the same
        // dialog compares against the new row.
        m_oldGrade = entry.gradeCode;
        m_oldClassList = entry.classList.trimmed();
        m_oldGroupName = entry.groupName.trimmed();
    }
}

} // namespace students
