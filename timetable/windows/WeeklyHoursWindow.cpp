/*
 * Grades are listed on the left and the pk_grade_week_time rows of the current grade on the right,
 * with their read-only hour total. On every non-spontaneous show, missing rows are added and then
 * showGrades reloads the grades, which leads to showCourses and then showTotal. Moving to another
 * grade row re-queries the courses. A committed course cell is written at once, and dataChanged
 * schedules a fresh total. Every database step goes through run, which shows the error and returns
 * false.
 */
#include "WeeklyHoursWindow.h"

#include "timetable/LessonTimes.h"

#include "WindowHelpers.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/FormParts.h"
#include "frame/windows/Grid.h"
#include "frame/windows/ShowForm.h"
#include "frame/windows/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace timetable {

using frame::GridColumn;

Tfrm_grade_week_time::Tfrm_grade_week_time(QWidget *parent) : QWidget(parent)
{
    setObjectName("Tfrm_grade_week_time");
    setWindowTitle(QStringLiteral("各年级课程设置表"));
    // The grade model feeds only the chooser on the left; its grid is made read-only below.
    m_grades = new frame::GridModel("pk_grade", "id", {{"grade_name", "年级名称", GridColumn::Text, 20, true}}, this);
    m_courses = new frame::GridModel("pk_grade_week_time", "id",
                                     {{"course", "课程", GridColumn::Text, 20, true},
                                      {"type", "类型", GridColumn::Text, 10, true},
                                      {"course_hour", "课时", GridColumn::Integer},
                                      {"memo", "备注", GridColumn::Text, 200, true}},
                                     this);
    // Each grid gets its own ascending flag, so sorting one grid does not change the other's
    // direction.
    m_gradeGrid = new frame::Grid(m_grades, this, frame::toggleDirection(&m_gradesAscending));
    m_gradeGrid->setObjectName("grid_grade");
    m_gradeGrid->setReadOnly(true);
    m_courseGrid = new frame::Grid(m_courses, this, frame::toggleDirection(&m_coursesAscending));
    m_courseGrid->setObjectName("grid_course");

    auto *left = new QGroupBox(QStringLiteral("选择年级"), this);
    (new QVBoxLayout(left))->addWidget(m_gradeGrid);
    auto *right = new QVBoxLayout;
    right->addWidget(m_courseGrid, 1);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("课时合计："), this));
    m_total = new QLineEdit(QStringLiteral("0"), this);
    m_total->setObjectName("edit_allhour");
    m_total->setReadOnly(true);
    totalRow->addWidget(m_total);
    totalRow->addStretch();
    right->addLayout(totalRow);
    auto *grids = new QHBoxLayout;
    grids->addWidget(left, 1);
    grids->addLayout(right, 2);

    QPushButton *reset = frame::makeButton(this, "btn_reset", QStringLiteral("初始化本表"));
    QPushButton *close = frame::makeButton(this, "btn_close", QStringLiteral("关闭"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(frame::buttonRow({reset, close}));
    resize(720, 460);

    // Any change of the current grade row, by mouse or keyboard, re-runs the course query for that
    // grade.
    connect(m_gradeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tfrm_grade_week_time::showCourses);
    // A count is written as soon as its cell is committed, and the total
    // follows it then (once the write, or the row put back, is done).
    m_courses->setWriteBack(frame::GridModel::WriteBack::AtOnce);
    connect(m_courses, &QAbstractItemModel::dataChanged, this,
            [this] { QTimer::singleShot(0, this, &Tfrm_grade_week_time::showTotal); });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (!frame::MessageBox::confirm(this, QStringLiteral("设置的课时数都将清0，确定要初始化吗？")))
            return;
        // The grids are reloaded only if the reset succeeded; on a database error they keep the
        // rows they already show.
        if (run([] { resetWeeklyHours(frame::Database::db()); }))
            showGrades();
    });
    connect(close, &QPushButton::clicked, this, [this] { frame::closeForm(this); });
}

void Tfrm_grade_week_time::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only a
    // show that the program asks for places the window and refreshes the data.
    if (event->spontaneous())
        return;
    frame::placeWindow(this);
    // The result is ignored, so the grades are shown even when adding the missing rows failed.
    run([] { addMissingWeeklyHours(frame::Database::db()); });
    showGrades();
}

bool Tfrm_grade_week_time::run(const std::function<void()> &step) { return runStep(this, step); }

QString Tfrm_grade_week_time::currentGrade() const
{
    return m_grades->value(m_gradeGrid->currentRow(), "grade_name").toString();
}

void Tfrm_grade_week_time::showGrades()
{
    m_gradeGrid->reload([this] { m_grades->load(frame::Database::db()); });
    showCourses();
}

void Tfrm_grade_week_time::showCourses()
{
    const QString grade = currentGrade();
    m_courseGrid->reload([&] {
        // The grade is bound to the placeholder rather than joined into the SQL text.
        m_courses->setQuery(frame::Database::db(),
                            "SELECT id, course, type, course_hour, memo FROM pk_grade_week_time WHERE grade_name = ? "
                            "ORDER BY id",
                            {grade});
    });
    showTotal();
}

void Tfrm_grade_week_time::showTotal()
{
    QVariant total;
    // A null total leaves the box empty instead of showing the initial "0". If the query fails,
    // the box keeps its previous text.
    if (run([&] { total = weeklyHoursTotal(frame::Database::db(), currentGrade()); }))
        m_total->setText(total.isNull() ? QString() : total.toString());
}

} // namespace timetable
