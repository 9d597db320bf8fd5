/*
 * Shows the pk_course rows, with priority, course, category and type, in a list window whose sort
 * direction toggles through m_ascending. The save button submits the current edit. Closing also
 * submits it and then runs copy_course_attributes before the normal close.
 */
#include "CoursePriorityWindow.h"

#include "timetable/TeachingPlan.h"

#include "frame/Database.h"

#include <QCloseEvent>
#include <QPushButton>

namespace timetable {

using frame::GridColumn;

Tfrm_course_pri::Tfrm_course_pri(QWidget *parent)
    : ListWindow(QStringLiteral("课程优先级设置"), QStringLiteral("课程优先级设置"),
                 new frame::GridModel("pk_course", "id",
                                      {{"pri", "优先级", GridColumn::Integer},
                                       {"course", "课程", GridColumn::Text, 20, true},
                                       {"sort", "类别", GridColumn::Text, 20, true},
                                       {"type", "类型", GridColumn::Text, 10, true}}),
                 parent, frame::toggleDirection(&m_ascending))
{
    setObjectName("Tfrm_course_pri");
    grid()->setObjectName("grid");
    connect(addPanelButton("btn_save", QStringLiteral("保存")), &QPushButton::clicked, this,
            [this] { grid()->submitCurrent(); });
}

void Tfrm_course_pri::loadRows() { model()->load(frame::Database::db()); }

void Tfrm_course_pri::closeEvent(QCloseEvent *event)
{
    grid()->submitCurrent();
    // The pending edit is submitted first so copy_course_attributes reads the saved priorities;
    // the window closes whatever run reports.
    run([] { copy_course_attributes(frame::Database::db()); });
    ListWindow::closeEvent(event);
}

} // namespace timetable
