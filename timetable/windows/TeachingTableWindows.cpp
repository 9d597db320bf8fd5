/*
 * Edits two tables of teaching assignments through the same four cascading combos: the preset
 * teaching table, and the teaching plan whose dialog adds weekly lessons. Choosing a grade refills
 * courses and classes from pk_appoint. Choosing a course or class refills the teachers confirmed
 * for that combination. The list windows open the dialog and, when changing, push the selected
 * row's values in the order grade, then course and class, then teacher, so each dependent list is
 * filled before its text is set.
 */
#include "TeachingTableWindows.h"

#include "timetable/PlanTables.h"

#include "frame/Database.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>

namespace timetable {

namespace {
// Value of the pk_appoint flag column that marks a confirmed appointment; only flagged rows supply
// courses and teachers.
const QString kConfirmed = QStringLiteral("是");
}

TeachingDialog::TeachingDialog(const QString &objectName, const QString &table, QWidget *parent)
    : BasicDialog(objectName, parent)
{
    m_grade = addTableCombo("combo_grade", QStringLiteral("年级"), table, "grade_name", {});
    m_course = addTableCombo("combo_course", QStringLiteral("课程"), table, "course", {});
    m_class = addTableCombo("combo_class", QStringLiteral("班级"), table, "class_code", {});
    m_teacher = addTableCombo("combo_teacher", QStringLiteral("教师"), table, "teacher", {});
    // A grade change refills everything below it; course and class changes refill only the
    // teachers, which depend on all three.
    connect(m_grade, &QComboBox::textActivated, this, &TeachingDialog::fillForGrade);
    connect(m_course, &QComboBox::textActivated, this, &TeachingDialog::fillTeachers);
    connect(m_class, &QComboBox::textActivated, this, &TeachingDialog::fillTeachers);
}

void TeachingDialog::prepared()
{
    m_grade->clear();
    m_grade->addItems(grades());
    // addItems on the emptied box makes the first grade current, so the dependent lists open
    // already filled for it.
    fillForGrade();
}

// Each list selects its first entry after it is filled.
void TeachingDialog::fillForGrade()
{
    const QString grade = m_grade->currentText().trimmed();
    // Shared by the course and class boxes: each is cleared, then filled with the trimmed values
    // of one query column inside a run call.
    auto fill = [&](QComboBox *box, const QString &sql, const QVariantList &binds) {
        box->clear();
        run([&] {
            for (const QString &v : frame::column(frame::Database::db(), sql, binds))
                box->addItem(v.trimmed());
        });
    };
    // Courses come only from confirmed appointments, while classes come from every appointment of
    // the grade, so a class can be listed that has no confirmed teacher.
    fill(m_course, "SELECT DISTINCT course FROM pk_appoint WHERE grade_name = ? AND flag = ? ORDER BY course",
         {grade, kConfirmed});
    fill(m_class, "SELECT DISTINCT class_code FROM pk_appoint WHERE grade_name = ? ORDER BY class_code", {grade});
    fillTeachers();
}

void TeachingDialog::fillTeachers()
{
    m_teacher->clear();
    run([&] {
        // The query must match grade, class, course and the confirmed flag at once, so the teacher
        // box reflects the current text of all three combos.
        for (const QString &t : frame::column(frame::Database::db(),
                                              "SELECT DISTINCT teacher FROM pk_appoint WHERE grade_name = ? AND "
                                              "class_code = ? AND course = ? AND flag = ? ORDER BY teacher",
                                              {m_grade->currentText().trimmed(), m_class->currentText().trimmed(),
                                               m_course->currentText().trimmed(), kConfirmed}))
            m_teacher->addItem(t.trimmed());
    });
}

void TeachingDialog::setValues(const QString &grade, const QString &course, const QString &cls, const QString &teacher)
{
    // Course and class are set after fillForGrade, which would otherwise clear them, and before
    // fillTeachers, which reads them.
    m_grade->setEditText(grade);
    fillForGrade();
    m_course->setEditText(course);
    m_class->setEditText(cls);
    fillTeachers();
    m_teacher->setEditText(teacher);
}

Tfrm_teach_course_mainten::Tfrm_teach_course_mainten(QWidget *parent)
    : TeachingDialog("Tfrm_teach_course_mainten", "pk_teach_course", parent)
{
}

void Tfrm_teach_course_mainten::confirm()
{
    if (!saveForNextEntry([&] {
            return savePresetTeaching(frame::Database::db(), int(id()),
                                      {m_grade->currentText(), m_course->currentText(), m_class->currentText(),
                                       m_teacher->currentText()});
        }))
        return;
    // After a save the fields keep their values and the grade text is selected, so the next entry
    // can begin by typing over it.
    m_grade->setFocus();
    m_grade->lineEdit()->selectAll();
}

Tfrm_teach_course_mainten2::Tfrm_teach_course_mainten2(QWidget *parent)
    : TeachingDialog("Tfrm_teach_course_mainten2", "pk_teach_course_result", parent)
{
    QStringList hours;
    // Weekly lesson counts from 1 to 20 are offered; index -1 leaves the box blank until one is
    // chosen.
    for (int n = 1; n <= 20; ++n)
        hours << QString::number(n);
    m_weekHour = addCombo("combo_week_hour", QStringLiteral("周课时数"), hours, false);
    m_weekHour->setCurrentIndex(-1);
    // Picking a weekly count re-runs the teacher query, so the teacher box falls back to its first
    // entry.
    connect(m_weekHour, &QComboBox::textActivated, this, [this] { fillTeachers(); });
}

// findText gives -1 for a count outside 1 to 20, which leaves the box blank.
void Tfrm_teach_course_mainten2::setWeeklyLessons(const QString &n) { m_weekHour->setCurrentIndex(m_weekHour->findText(n)); }

void Tfrm_teach_course_mainten2::confirm()
{
    if (!saveForNextEntry([&] {
            return savePlanRow(frame::Database::db(), int(id()),
                               {m_grade->currentText(), m_course->currentText(), m_class->currentText(),
                                m_teacher->currentText()},
                               m_weekHour->currentText());
        }))
        return;
    m_grade->setFocus();
    m_grade->lineEdit()->selectAll();
}

Tfrm_teach_course::Tfrm_teach_course(QWidget *parent)
    : TimetableList("Tfrm_teach_course", QStringLiteral("教师授课表设置"), "pk_teach_course",
                    {{"grade_name", "年级名称"}, {"class_code", "班级"}, {"course", "课程"}, {"teacher", "教师"}}, "id",
                    QStringLiteral("确定要删除吗？"), BasicList::PresetTeaching, parent)
{
}

void Tfrm_teach_course::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_teach_course_mainten>(change, "新增教师授课", "修改教师授课");
    if (change && d)
        d->setValues(currentValue("grade_name").toString(), currentValue("course").toString(),
                     currentValue("class_code").toString(), currentValue("teacher").toString());
}

void Tfrm_teach_course::deleteRow(qint64 id)
{
    // Deletes from the preset teaching table, matching the table this list shows.
    deletePlanTableRow(frame::Database::db(), PlanTable::PresetTeaching, int(id));
}

Tfrm_teach_course_brower::Tfrm_teach_course_brower(QWidget *parent)
    : TimetableList("Tfrm_teach_course_brower", QStringLiteral("教师授课表浏览"), "pk_teach_course_result",
                    {{"grade_name", "年级名称"}, {"class_code", "班级"}, {"course", "课程"}, {"teacher", "教师"},
                     {"course_hour", "每周课时", frame::GridColumn::Integer}},
                    "id", QStringLiteral("确定要删除吗？"), std::nullopt, parent)
{
}

void Tfrm_teach_course_brower::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_teach_course_mainten2>(change, "新增教师授课", "修改教师授课");
    if (change && d) {
        d->setValues(currentValue("grade_name").toString(), currentValue("course").toString(),
                     currentValue("class_code").toString(), currentValue("teacher").toString());
        // Set after setValues, whose refills leave m_weekHour untouched.
        d->setWeeklyLessons(currentValue("course_hour").toString());
    }
}

// Deletes from the plan table, matching pk_teach_course_result shown here.
void Tfrm_teach_course_brower::deleteRow(qint64 id) { deletePlanTableRow(frame::Database::db(), PlanTable::Plan, int(id)); }

void Tfrm_teach_course_brower::closeEvent(QCloseEvent *event)
{
    // Every close first completes plan rows that have no type, and then hands the event to the
    // base class.
    run([] { completeUntypedPlanRows(frame::Database::db()); });
    TimetableList::closeEvent(event);
}

} // namespace timetable
