/*
 * Provides the grade list over pk_grade and its one-box dialog. The dialog saves through
 * saveGrade; when it stays open, it leaves the saved name selected so the next typed grade
 * replaces it.
 */
#include "GradeWindows.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QLineEdit>

namespace timetable {

Tfrm_grade_mainten::Tfrm_grade_mainten(QWidget *parent) : BasicDialog("Tfrm_grade_mainten", parent)
{
    m_grade = addTableCombo("edit_grade", QStringLiteral("请输入年级"), "pk_grade", "grade_name", suggestedGrades());
}

void Tfrm_grade_mainten::setValues(const QString &grade) { m_grade->setEditText(grade); }

void Tfrm_grade_mainten::confirm()
{
    if (!saveForNextEntry([&] { return saveGrade(frame::Database::db(), int(id()), m_grade->currentText()); }))
        return;
    m_grade->setFocus();
    m_grade->lineEdit()->selectAll();
}

Tfrm_grade::Tfrm_grade(QWidget *parent)
    : TimetableList("Tfrm_grade", QStringLiteral("年级设置"), "pk_grade", {{"grade_name", "年级名称"}}, "grade_name",
                    QStringLiteral("这样，与本年级相关的数据将全部删除，确定要删除吗？"), BasicList::Grades,
                    parent)
{
}

void Tfrm_grade::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_grade_mainten>(change, "新增年级", "修改年级");
    if (change && d)
        d->setValues(currentValue("grade_name").toString());
}

void Tfrm_grade::deleteRow(qint64 id) { deleteGrade(frame::Database::db(), int(id)); }

} // namespace timetable
