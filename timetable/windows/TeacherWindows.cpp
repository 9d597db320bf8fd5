/*
 * Maintains the teacher table. Tfrm_teacher lists its rows and opens Tfrm_teacher_mainten to add
 * or change one. The dialog's course list depends on the grade, so it is refilled whenever a grade
 * is picked and whenever existing values are loaded.
 */
#include "TeacherWindows.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace timetable {

Tfrm_teacher_mainten::Tfrm_teacher_mainten(QWidget *parent) : BasicDialog("Tfrm_teacher_mainten", parent)
{
    m_grade = addTableCombo("cmb_grade", QStringLiteral("年级"), "pk_teacher", "grade_name", {});
    m_course = addTableCombo("combo_course", QStringLiteral("课程"), "pk_teacher", "course", {});
    m_teacher = addTableEdit("edit_teacher", QStringLiteral("教师"), "pk_teacher", "teacher");
    m_duties = addTableEdit("edit_cando", QStringLiteral("工作职能"), "pk_teacher", "cando");
    addMemo();
    // textActivated is emitted only for user choices, so setValues refills the courses itself
    // after setting the grade text.
    connect(m_grade, &QComboBox::textActivated, this, &Tfrm_teacher_mainten::fillCourses);
}

void Tfrm_teacher_mainten::prepared()
{
    m_grade->clear();
    m_grade->addItems(grades());
    // The grade box starts with empty text, so a new entry needs an explicit grade choice.
    m_grade->setEditText(QString());
    m_memo->clear();
}

void Tfrm_teacher_mainten::fillCourses()
{
    m_course->clear();
    run([&] {
        for (const QString &c : frame::column(frame::Database::db(), "SELECT course FROM pk_course WHERE grade_name = ?",
                                              {m_grade->currentText().trimmed()}))
            m_course->addItem(c.trimmed());
    });
}

void Tfrm_teacher_mainten::setValues(const QString &grade, const QString &course, const QString &teacher,
                                     const QString &duties, const QString &memo)
{
    m_grade->setEditText(grade);
    // Courses are loaded for the grade before the course text is set, because fillCourses clears
    // the course box and would wipe text set earlier.
    fillCourses();
    m_course->setEditText(course);
    m_teacher->setText(teacher);
    m_duties->setText(duties);
    m_memo->setPlainText(memo);
}

void Tfrm_teacher_mainten::confirm()
{
    // When saveForNextEntry returns false, every field is left as it is. Otherwise teacher, duties
    // and memo are cleared for the next entry while grade and course stay, and focus returns to
    // the teacher field.
    if (!saveForNextEntry([&] {
            return saveTeacher(frame::Database::db(), int(id()), m_grade->currentText(), m_teacher->text(),
                               m_course->currentText(), m_duties->text(), memoText(m_memo));
        }))
        return;
    m_teacher->clear();
    m_duties->clear();
    m_memo->clear();
    m_teacher->setFocus();
}

Tfrm_teacher::Tfrm_teacher(QWidget *parent)
    : TimetableList("Tfrm_teacher", QStringLiteral("任课教师设置"), "pk_teacher",
                    {{"grade_name", "年级"}, {"teacher", "教师"}, {"course", "任课课程"}, {"cando", "工作职能"},
                     {"memo", "备注"}},
                    "teacher", QStringLiteral("这样，与本教师相关的数据将全部被删除，确定要删除吗？"), BasicList::Teachers,
                    parent)
{
}

void Tfrm_teacher::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_teacher_mainten>(change, "新增教师", "修改教师");
    // Only when changing, and only if the editor was returned, are the selected row's values
    // pushed into the dialog.
    if (change && d)
        d->setValues(currentValue("grade_name").toString(), currentValue("course").toString(),
                     currentValue("teacher").toString(), currentValue("cando").toString(),
                     currentValue("memo").toString());
}

// The row id is narrowed to int for deleteTeacher.
void Tfrm_teacher::deleteRow(qint64 id) { deleteTeacher(frame::Database::db(), int(id)); }

} // namespace timetable
