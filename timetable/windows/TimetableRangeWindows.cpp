/*
 * Two report-range choosers built on ReportChoice. Each constructor adds its combo boxes, fill()
 * loads their items from the database, and chosenReport() turns the boxes' current texts into a
 * report. In the class chooser, picking a grade reloads the class box for that grade.
 */
#include "TimetableRangeWindows.h"

#include "timetable/TimetableReports.h"

#include "frame/Database.h"

#include <QComboBox>

namespace timetable {

Tfrm_sele_allcourse::Tfrm_sele_allcourse(QWidget *parent)
    : ReportChoice("Tfrm_sele_allcourse", QStringLiteral("请选择要打印的课程表范围"), parent)
{
    m_grade = addBox("cmb_grade", QStringLiteral("年级"));
    m_class = addBox("cmb_class", QStringLiteral("班级"));
    // textActivated fires only when the user picks an item, not when items are added in code, so
    // fill() must call fillClasses itself.
    connect(m_grade, &QComboBox::textActivated, this, &Tfrm_sele_allcourse::fillClasses);
}

void Tfrm_sele_allcourse::fill()
{
    m_grade->clear();
    m_grade->addItems(names("SELECT grade_name FROM pk_grade ORDER BY id"));
    // Without this call, the class box would keep the classes of whatever grade was shown before
    // the refill.
    fillClasses();
}

// The class box lists the grade's classes with none chosen: the report covers
// the whole grade until the clerk picks a class.
void Tfrm_sele_allcourse::fillClasses()
{
    m_class->clear();
    m_class->addItems(
        names("SELECT class_code FROM pk_class WHERE grade_name = ? ORDER BY class_code", {m_grade->currentText().trimmed()}));
    m_class->setCurrentIndex(-1);
}

frame::Report Tfrm_sele_allcourse::chosenReport()
{
    // With no class picked, the class text is empty. The grade text goes in untrimmed, although
    // fillClasses trims it for its own query.
    return classTimetableReport(frame::Database::db(), reportNumber(), m_grade->currentText(), m_class->currentText());
}

Tfrm_sele_allteacher::Tfrm_sele_allteacher(QWidget *parent)
    : ReportChoice("Tfrm_sele_allteacher", QStringLiteral("请选择要打印的课程表范围"), parent)
{
    m_teacher = addBox("cmb_teacher", QStringLiteral("选择教师"));
}

void Tfrm_sele_allteacher::fill()
{
    m_teacher->clear();
    m_teacher->addItems(names("SELECT DISTINCT teacher FROM pk_teacher ORDER BY teacher"));
    m_teacher->setCurrentIndex(-1); // every teacher until one is picked
}

frame::Report Tfrm_sele_allteacher::chosenReport()
{
    // The teacher text is empty until one is picked.
    return teacherTimetableReport(frame::Database::db(), reportNumber(), m_teacher->currentText());
}

} // namespace timetable
