/*
 * A list window over pk_course_time with one row per grade, holding the weekdays and lesson counts
 * typed into the grid. Each load first adds the rows of grades that lack one. After a
 * confirmation, the reset button runs resetLessonTimes and reloads. Closing first submits the row
 * being edited and is refused while lessonTimeProblem reports anything.
 */
#include "LessonTimeWindow.h"

#include "timetable/LessonTimes.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"

#include <QCloseEvent>
#include <QPushButton>

namespace timetable {

using frame::GridColumn;

Tfrm_course_time::Tfrm_course_time(QWidget *parent)
    : ListWindow(QStringLiteral("时间设置"), QStringLiteral("时间设置"),
                 new frame::GridModel("pk_course_time", "grade_name",
                                      {{"grade_name", "年级名称", GridColumn::Text, 20, true},
                                       {"week_day", "每周上课天数", GridColumn::Integer},
                                       {"day_hour", "每天上课时数", GridColumn::Integer},
                                       {"am_hour", "上午时数", GridColumn::Integer},
                                       {"pm_hour", "下午时数", GridColumn::Integer},
                                       {"night_hour", "晚上时数", GridColumn::Integer}}),
                 parent, frame::toggleDirection(&m_ascending))
{
    setObjectName("Tfrm_course_time");
    grid()->setObjectName("grid");
    connect(addPanelButton("btn_reset", QStringLiteral("根据年级设置加入")), &QPushButton::clicked, this, [this] {
        if (!frame::MessageBox::confirm(this, QStringLiteral("设置的课时数都将变为初始状态，确定要初始化吗？")))
            return;
        // The list reloads only when the reset succeeded.
        if (run([] { resetLessonTimes(frame::Database::db()); }))
            refresh_query();
    });
    connect(addPanelButton("btn_save", QStringLiteral("保存")), &QPushButton::clicked, this,
            [this] { grid()->submitCurrent(); });
}

void Tfrm_course_time::loadRows()
{
    // Missing rows are added before the model reads, so every grade has its row on open.
    addMissingLessonTimes(frame::Database::db());
    model()->load(frame::Database::db());
}

void Tfrm_course_time::closeEvent(QCloseEvent *event)
{
    QString problem;
    // The edited row is submitted first so lessonTimeProblem checks what was typed; a failed
    // submit or a database error keeps the window open.
    if (!grid()->submitCurrent() || !run([&] { problem = lessonTimeProblem(frame::Database::db()); })) {
        event->ignore();
        return;
    }
    // A non-empty problem text is shown to the operator and the close is refused.
    if (!problem.isEmpty()) {
        frame::MessageBox::information(this, problem);
        event->ignore();
        return;
    }
    ListWindow::closeEvent(event);
}

} // namespace timetable
