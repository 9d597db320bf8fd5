/*
 * Builds the main window's menus, tool bar and status bar, and connects each command to the window
 * or action it opens in the MDI area. addCommand creates every command disabled. A command becomes
 * usable only when the constructor, opens or choosesReport enables it and connects a handler, so
 * any command that is left unconnected stays greyed out. Each tool button copies the enabled state
 * of one menu command and forwards its clicks to that command, so it needs no handler of its own.
 * closeEvent refuses to close while an arrangement wizard is running, and otherwise asks the
 * operator to confirm.
 */
#include "MainWindow.h"
#include "ArrangeWizard.h"
#include "AppointmentByClassWindow.h"
#include "ClassWindows.h"
#include "ClassTimetableEditor.h"
#include "CourseWindows.h"
#include "LessonTimeWindow.h"
#include "GradeWindows.h"
#include "WeeklyHoursWindow.h"
#include "ReportChoice.h"
#include "CoursePriorityWindow.h"
#include "LimitsWindow.h"
#include "ArrangeOptionsWindow.h"
#include "PrepMeetingWindows.h"
#include "HeadingsWindow.h"
#include "TeachingTableWindows.h"
#include "TimetableRangeWindows.h"
#include "SetupWizard.h"
#include "TeacherWindows.h"
#include "TeacherAssignmentWizard.h"
#include "WindowHelpers.h"

#include "timetable/TimetableReports.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/windows/ShowForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace timetable {

Tfrm_main::Tfrm_main(QWidget *parent) : frame::MdiMainWindow(parent)
{
    setObjectName("Tfrm_main");
    setWindowTitle(QStringLiteral("自动排课系统"));

    QMenu *setup = menuBar()->addMenu(QStringLiteral("排课设置"));
    setup->setObjectName("menu_setup");
    // Kept in a variable because the tool bar below reuses this command.
    QAction *reportPara = addCommand(setup, "act_report_para", "设置课程表参数");
    opens<Tfrm_pub_para>(reportPara);
    QMenu *basic = setup->addMenu(QStringLiteral("基本情况设置"));
    opens<Tfrm_grade>(addCommand(basic, "act_grade", "年级设置"));
    opens<Tfrm_class>(addCommand(basic, "act_class", "班级设置"));
    opens<Tfrm_course>(addCommand(basic, "act_course", "科目设置"));
    opens<Tfrm_teacher>(addCommand(basic, "act_teacher", "教师信息"));
    opens<Tfrm_course_time>(addCommand(basic, "act_course_time", "上课时间"));
    QMenu *teaching = setup->addMenu(QStringLiteral("教学计划设置"));
    opens<Tfrm_grade_week_time>(addCommand(teaching, "act_week_time", "课时表设置"));
    opens<Tfrm_appoint_grade>(addCommand(teaching, "act_appoint", "教师任课表"));
    opens<Tfrm_prep_course>(addCommand(teaching, "act_prep_course", "备课活动表"));
    // These two commands get no handler, so they stay disabled and no pointer to them is kept.
    addCommands(teaching, {{"act_interest_group", "兴趣组活动表"}, {"act_daily_schedule", "作息时间表"}});
    QMenu *planning = setup->addMenu(QStringLiteral("排课计划设置"));
    opens<Tfrm_teach_course>(addCommand(planning, "act_teach_course", "教师授课表设置"));
    // Opens the class editor with the grade fixed; act_course_adjust below opens the same editor
    // with the grade choosable.
    QAction *classCourse = addCommand(planning, "act_class_course", "班级课程表设置");
    classCourse->setEnabled(true);
    connect(classCourse, &QAction::triggered, this, [this] { openClassEditor(false); });
    opens<Tfrm_course_pri>(addCommand(planning, "act_course_pri", "课程优先级设置"));
    opens<Tfrm_para>(addCommand(planning, "act_para", "课程表选项设置"));
    opens<Tfrm_limit>(addCommand(planning, "act_limit", "安排条件设置"));
    QAction *setupGuide = addCommand(setup, "act_setup_guide", "排课向导");
    opens<Tfrm_setup_guide>(setupGuide);
    QAction *operators = addCommand(setup, "act_operators", "用户管理");
    operators->setEnabled(true);
    connect(operators, &QAction::triggered, this, &frame::MdiMainWindow::openOperators);

    QMenu *manage = menuBar()->addMenu(QStringLiteral("排课管理"));
    manage->setObjectName("menu_manage");
    QAction *teacherGuide = addCommand(manage, "act_teacher_guide", "教师授课表向导");
    // Added without a handler, so it stays disabled.
    addCommand(manage, "act_arrange_by_course", "课程表安排向导(按课程)");
    QAction *arrangeGuide = addCommand(manage, "act_arrcourse_guide", "课程表安排向导");
    QAction *adjust = addCommand(manage, "act_course_adjust", "课程表调整");
    adjust->setEnabled(true);
    connect(adjust, &QAction::triggered, this, [this] { openClassEditor(true); });
    connect(teacherGuide, &QAction::triggered, this, &Tfrm_main::openTeacherGuide);
    connect(arrangeGuide, &QAction::triggered, this, &Tfrm_main::openArrangeGuide);
    teacherGuide->setEnabled(true);
    arrangeGuide->setEnabled(true);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("综合报表"));
    reports->setObjectName("menu_reports");
    const QStringList classReports{"全校班级课表(按班级排)", "全校教师课表(按班级排)", "全校班级教师课表(按班级排)",
                                   "班级课程表", "班级教师表"};
    // Report numbers start at 1: the third entry, with i = 2, sets report number 3 on the class
    // report choice window.
    for (int i = 0; i < classReports.size(); ++i)
        choosesReport<Tfrm_sele_allcourse>(addCommand(reports, QString("act_class_report%1").arg(i + 1), classReports[i]),
                                           i + 1);
    reports->addSeparator();
    const QStringList teacherReports{"教师课程表", "全校班级课表(按教师排)", "全校教师课表(按教师排)",
                                     "全校班级教师课表(按教师排)"};
    // Teacher reports are numbered 1 to 4 again, but they go to a different choice window type, so
    // the number only has meaning together with that type.
    for (int i = 0; i < teacherReports.size(); ++i)
        choosesReport<Tfrm_sele_allteacher>(
            addCommand(reports, QString("act_teacher_report%1").arg(i + 1), teacherReports[i]), i + 1);
    reports->addSeparator();
    const std::pair<const char *, const char *> lists[] = {{"act_list_appoint", "教师任课表"},
                                                           {"act_list_teach_course", "教师授课表"},
                                                           {"act_list_course", "课程设置表"},
                                                           {"act_list_prep_course", "备课活动表"}};
    // Entry i is printed as ListReport(i), so reordering this array changes which list each
    // command prints unless the enum changes to match.
    for (int i = 0; i < 4; ++i) {
        QAction *list = addCommand(reports, lists[i].first, lists[i].second);
        list->setEnabled(true);
        connect(list, &QAction::triggered, this, [this, i] {
            // The report is built only inside previewTimetableReport, so a database error raised
            // while building it is handled there rather than escaping the slot.
            previewTimetableReport(this, [i] { return listReport(frame::Database::db(), ListReport(i)); });
        });
    }

    QMenu *system = menuBar()->addMenu(QStringLiteral("系统"));
    system->setObjectName("menu_system");
    QAction *about = addCommand(system, "act_about", "关于...");
    about->setEnabled(true);
    connect(about, &QAction::triggered, this, &frame::MdiMainWindow::openAbout);
    QAction *help = addCommand(system, "act_help", "帮助");
    QAction *quit = addCommand(system, "act_close", "关闭");
    help->setEnabled(true);
    quit->setEnabled(true);
    connect(help, &QAction::triggered, this, [this] { openHelpFile(this); });
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // Created after the menus because each tool button copies an action that must already exist.
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName("toolbar");
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    addToolButton("tb_report_para", "设置课程表参数", reportPara);
    addToolButton("tb_setup_guide", "课表向导", setupGuide);
    addToolButton("tb_class_course", "班级课程表设置", classCourse);
    addToolButton("tb_teacher_guide", "教师授课表向导", teacherGuide);
    addToolButton("tb_arrcourse_guide", "课程表向导", arrangeGuide);
    addToolButton("tb_operators", "操作员管理", operators);
    addToolButton("tb_help", "系统帮助", help);
    addToolButton("tb_close", "退出系统", quit);

    // The date is read once, when the window is built, and is formatted in the long Chinese form.
    m_timePanel = new QLabel(this);
    m_timePanel->setObjectName("lbl_time");
    m_timePanel->setText(QStringLiteral("系统时间：  ")
                         + QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::LongFormat));
    statusBar()->setObjectName("statusbar");
    statusBar()->addWidget(m_timePanel);

    QMenu *window = menuBar()->addMenu(QStringLiteral("窗口"));
    window->setObjectName("menu_window");
    QAction *toolBarShown = addCommand(window, "act_toolbar", "工具栏");
    QAction *statusShown = addCommand(window, "act_statusbar", "状态栏");
    // Both start checked because both bars start visible; unchecking only hides a bar and does not
    // remove it.
    for (QAction *a : {toolBarShown, statusShown}) {
        a->setCheckable(true);
        a->setChecked(true);
        a->setEnabled(true);
    }
    connect(toolBarShown, &QAction::toggled, m_toolBar, &QWidget::setVisible);
    connect(statusShown, &QAction::toggled, statusBar(), &QWidget::setVisible);
    QAction *console = addCommand(window, "act_sql_console", "数据库接口");
    console->setEnabled(true);
    connect(console, &QAction::triggered, this, &frame::MdiMainWindow::openSqlConsole);
}

// Every command starts disabled; the constructor enables the ones this program has.
QAction *Tfrm_main::addCommand(QMenu *menu, const QString &objectName, const QString &text)
{
    // The menu owns the new action.
    QAction *a = menu->addAction(text);
    a->setObjectName(objectName);
    a->setEnabled(false);
    return a;
}

template <class W> void Tfrm_main::opens(QAction *command)
{
    // Each trigger asks show_form for a W in this window's MDI area.
    command->setEnabled(true);
    connect(command, &QAction::triggered, this, [this] { frame::show_form<W>(mdiArea()); });
}

template <class W> void Tfrm_main::choosesReport(QAction *command, int number)
{
    command->setEnabled(true);
    // number is captured by value, so each command keeps its own report number. It is set on
    // whatever window show_form returns, so W must provide setReportNumber.
    connect(command, &QAction::triggered, this,
            [this, number] { frame::show_form<W>(mdiArea())->setReportNumber(number); });
}

void Tfrm_main::addCommands(QMenu *menu, std::initializer_list<std::pair<const char *, const char *>> commands)
{
    // The returned actions are dropped, so these commands stay disabled and have no handler.
    for (const auto &[objectName, text] : commands)
        addCommand(menu, objectName, text);
}

QAction *Tfrm_main::addToolButton(const QString &objectName, const QString &text, QAction *sameAs)
{
    // The tool bar owns this separate action, which stands in for sameAs.
    QAction *a = m_toolBar->addAction(text);
    a->setObjectName(objectName);
    a->setToolTip(text);
    // The button starts with the command's enabled state and follows every later change through
    // QAction::changed. A click calls trigger() on the command, so only the command's own handlers
    // run.
    a->setEnabled(sameAs->isEnabled());
    connect(sameAs, &QAction::changed, a, [a, sameAs] { a->setEnabled(sameAs->isEnabled()); });
    connect(a, &QAction::triggered, sameAs, &QAction::trigger);
    return a;
}

void Tfrm_main::openTeacherGuide() { frame::show_form<Tfrm_teacher_guide>(mdiArea()); }

void Tfrm_main::openClassEditor(bool gradeChoosable)
{
    // The flag is applied after show_form returns the editor, so it reaches whichever editor comes
    // back.
    frame::show_form<Tfrm_class_course>(mdiArea())->setGradeChoosable(gradeChoosable);
}

void Tfrm_main::openArrangeGuide() { frame::show_form<Tfrm_arrcourse_guide>(mdiArea()); }

void Tfrm_main::closeEvent(QCloseEvent *event)
{
    // Only a Tfrm_arrcourse_guide that reports isRunning blocks closing; other sub-windows are not
    // asked.
    for (QMdiSubWindow *sub : mdiArea()->subWindowList())
        if (auto *guide = qobject_cast<Tfrm_arrcourse_guide *>(sub->widget()); guide && guide->isRunning()) {
            // At the first running guide the close is refused and the loop ends, so the exit
            // confirmation is never shown.
            frame::MessageBox::information(this, QStringLiteral("正在自动安排课程，请等待安排结束后再退出。"));
            event->ignore();
            return;
        }
    // A yes answer accepts the close; any other answer ignores it and the window stays open.
    if (frame::MessageBox::confirm(this, QStringLiteral("您确实要退出本系统吗？"), QStringLiteral("提示"),
                                   QMessageBox::Yes | QMessageBox::No))
        event->accept();
    else
        event->ignore();
}

} // namespace timetable
