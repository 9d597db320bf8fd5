/*
 * Grade-group edit dialog. The grade comes from the list window and is shown read-only; the group
 * name and class list are typed. confirm hands saveGroup a GroupEntry that also carries the stored
 * grade and class list, together with the layout's class length. After a save, adding clears the
 * form for the next group, while editing records the saved values as the new stored row.
 */
#include "GradeGroupDialog.h"
#include "FieldBoxes.h"

#include "students/RegisterSettings.h"
#include "students/StudCodeLayout.h"

#include "frame/Database.h"

#include <QLabel>
#include <QLineEdit>

namespace students {

Tfrm_grade_group_mainten::Tfrm_grade_group_mainten(QWidget *list) : EditDialog(list)
{
    setObjectName("Tfrm_grade_group_mainten");
    m_group = addEdit(boxName(Field::GroupName), "组名：", 20);
    m_classes = addEdit(boxName(Field::ClassList), "班级列表：", 100);
    m_grade = addEdit(boxName(Field::GradeCode), "年级代码：", 8);
    // Read-only: the grade is the list window's chosen grade, or the edited row's grade.
    m_grade->setReadOnly(true);
    auto *note = new QLabel("两位两位表示班级", this);
    note->setObjectName("lbl_note");
    addRow(QString(), note);
}

void Tfrm_grade_group_mainten::startAdd(const QString &gradeCode)
{
    prepare("增加年级组");
    // An added group has no stored row, so the old values are emptied.
    m_oldGrade.clear();
    m_oldClassList.clear();
    m_grade->setText(gradeCode);
    m_group->setFocus();
}

void Tfrm_grade_group_mainten::startEdit(const QVariant &id, const QString &gradeCode, const QString &groupName,
                                         const QString &classList)
{
    prepare("修改年级组", id);
    m_group->setText(groupName);
    m_classes->setText(classList);
    m_grade->setText(gradeCode);
    m_oldGrade = gradeCode;
    m_oldClassList = classList;
    m_group->setFocus();
}

void Tfrm_grade_group_mainten::confirm()
{
    const GroupEntry entry{idText(), m_group->text(), m_grade->text(), m_classes->text(), m_oldGrade, m_oldClassList};
    const bool saved = trySave([&] {
        const Refusal r = saveGroup(frame::Database::db(), entry, code_layout().ClassLen());
        return BoxRefusal{boxName(r.field), r.message};
    });
    if (!saved)
        return;
    // Adding: the grade stays and the group and class boxes empty for the next group. Editing: the
    // grade and the trimmed class list just saved become the old values, so a second save from the
    // same dialog starts from them.
    if (!isChange()) {
        m_classes->clear();
        m_group->clear();
        m_group->setFocus();
    } else {
        m_oldGrade = entry.gradeCode;
        m_oldClassList = entry.classList.trimmed();
    }
}

} // namespace students
