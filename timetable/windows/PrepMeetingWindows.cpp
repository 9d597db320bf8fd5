/*
 * Provides the edit dialog and the list window for the preparation-group meeting table
 * pk_prep_course. The list opens the dialog either empty or, for a change, with the current row's
 * six fields passed in through setValues. The dialog saves through savePrepMeeting, keyed by the
 * dialog's id, and rows are deleted through deletePlanTableRow. prepared() reloads the grade and
 * course choices from the database.
 */
#include "PrepMeetingWindows.h"

#include "timetable/PlanTables.h"

#include "frame/Database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace timetable {

Tfrm_prep_course_mainten::Tfrm_prep_course_mainten(QWidget *parent) : BasicDialog("Tfrm_prep_course_mainten", parent)
{
    // The grade and course boxes start with no items; prepared() fills them.
    m_grade = addTableCombo("combo_grade", QStringLiteral("年级"), "pk_prep_course", "grade_name", {});
    m_course = addTableCombo("combo_course", QStringLiteral("课程"), "pk_prep_course", "course", {});
    // The weekday and lesson choices are built by splitting on single spaces, which gives seven
    // weekdays and lessons 1 to 9.
    m_week = addTableCombo("combo_week", QStringLiteral("星期"), "pk_prep_course", "week",
                           QString("一 二 三 四 五 六 七").split(' '));
    m_amPm = addTableCombo("combo_ampm", QStringLiteral("午别"), "pk_prep_course", "am_pm",
                           {QStringLiteral("上午"), QStringLiteral("下午")});
    m_hour = addTableCombo("combo_hour", QStringLiteral("节次"), "pk_prep_course", "the_hour",
                           QString("1 2 3 4 5 6 7 8 9").split(' '));
    addMemo();
}

void Tfrm_prep_course_mainten::prepared()
{
    // Clearing first keeps repeated preparation from adding the same items twice.
    m_grade->clear();
    m_grade->addItems(grades());
    m_course->clear();
    run([&] {
        // Courses come in pk_course id order and are trimmed of padding.
        for (const QString &c : frame::column(frame::Database::db(), "SELECT course FROM pk_course ORDER BY id"))
            m_course->addItem(c.trimmed());
    });
    m_memo->clear();
}

void Tfrm_prep_course_mainten::setValues(const QStringList &v)
{
    // QStringList::value returns an empty string past the end, so a short list clears the
    // remaining boxes instead of failing.
    m_grade->setEditText(v.value(0));
    m_course->setEditText(v.value(1));
    m_week->setEditText(v.value(2));
    m_amPm->setEditText(v.value(3));
    m_hour->setEditText(v.value(4));
    m_memo->setPlainText(v.value(5));
}

void Tfrm_prep_course_mainten::confirm()
{
    // If saving fails, the dialog returns here and focus is left where it was. On success the
    // grade text is selected, so the next entry can be typed over it.
    if (!saveForNextEntry([&] {
            return savePrepMeeting(frame::Database::db(), int(id()),
                                   {m_grade->currentText(), m_course->currentText(), m_week->currentText(),
                                    m_amPm->currentText(), m_hour->currentText(), memoText(m_memo)});
        }))
        return;
    m_grade->setFocus();
    m_grade->lineEdit()->selectAll();
}

Tfrm_prep_course::Tfrm_prep_course(QWidget *parent)
    : TimetableList("Tfrm_prep_course", QStringLiteral("备课组活动时间表"), "pk_prep_course",
                    {{"grade_name", "年级名称"}, {"course", "课程"}, {"week", "星期"}, {"am_pm", "午别"},
                     {"the_hour", "节次", frame::GridColumn::Integer}, {"memo", "备注"}},
                    "id", QStringLiteral("确定要删除吗？"), BasicList::PrepMeetings, parent)
{
}

void Tfrm_prep_course::openDialog(bool change)
{
    auto *d = openEditor<Tfrm_prep_course_mainten>(change, "新增备课组活动时间表", "修改备课组活动时间表");
    if (change && d) {
        QStringList values;
        // The field order must match setValues: grade, course, weekday, half-day, lesson, memo.
        // the_hour is an integer column and is turned into text here.
        for (const char *f : {"grade_name", "course", "week", "am_pm", "the_hour", "memo"})
            values << currentValue(f).toString();
        d->setValues(values);
    }
}

// The 64-bit row id is narrowed to int.
void Tfrm_prep_course::deleteRow(qint64 id) { deletePlanTableRow(frame::Database::db(), PlanTable::PrepMeetings, int(id)); }

} // namespace timetable
