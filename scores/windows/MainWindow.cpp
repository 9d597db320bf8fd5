/*
 * Builds the score program's main MDI window: menus and a toolbar whose actions are kept by object
 * name in m_commands, a status bar showing today's date, and slots that open each child window
 * through frame::show_form. Toolbar actions only forward to the menu actions, so one slot serves
 * both. Settings are read once the widgets exist, a read-only operator gets several commands
 * hidden, and closing asks for confirmation first.
 */
#include "MainWindow.h"
#include "frame/windows/DesktopLinks.h"
#include "ClassWindows.h"
#include "CourseWindows.h"
#include "ExamListWindows.h"
#include "ExamRoomWindows.h"
#include "ThreeYearWindow.h"
#include "StatsLauncher.h"
#include "TeacherWindows.h"
#include "reading/DriverTable.h"
#include "reading/windows/ReadWindow.h"
#include "reading/windows/ReaderTypeWindow.h"
#include "reading/windows/ScoreParametersWindow.h"
#include "reading/windows/TableClearWindow.h"
#include "scores/ScoreDeskState.h"
#include "students/StudCodeLayout.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/ShowForm.h"

#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace scores {

using frame::read_only_user;

namespace {
// Opens a list window once and applies the read-only rules each time the command is used.
template <class W> void openList(QMdiArea *area)
{
    W *w = frame::show_form<W>(area);
    if (read_only_user)
        w->setReadOnly();
}
} // namespace

Tfrm_main::Tfrm_main(QWidget *parent) : frame::MdiMainWindow(parent)
{
    setObjectName("Tfrm_main");
    setWindowTitle(QStringLiteral("成绩管理系统"));
    // Menus must be built before the toolbar, because buildToolBar looks up the menu actions by
    // name through command() and copies their enabled state.
    buildMenus();
    buildToolBar();

    QStatusBar *bar = statusBar();
    bar->setObjectName("StatusBar1");
    // The date is written once at construction and is not refreshed while the program runs.
    m_datePanel = new QLabel(bar);
    m_datePanel->setObjectName("StatusPanel1");
    m_datePanel->setMinimumWidth(200); // a long date in a wide locale is not cut
    m_datePanel->setText(QStringLiteral("系统时间：  ") +
                         QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    bar->addWidget(m_datePanel);
    // The second panel is added with stretch 1, so it takes the rest of the status bar's width.
    auto *second = new QLabel(bar);
    second->setObjectName("StatusPanel2");
    bar->addWidget(second, 1);

    // applyReadOnly must follow buildMenus and buildToolBar, since it looks up by name the actions
    // they registered.
    loadSettings();
    if (read_only_user)
        applyReadOnly();
}

QAction *Tfrm_main::addCommand(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    // Registering by object name is what lets buildToolBar and applyReadOnly find the action
    // later.
    m_commands.insert(name, a);
    return a;
}

QAction *Tfrm_main::addTool(const QString &name, const QString &text, QAction *same)
{
    QAction *a = m_toolBar->addAction(text);
    a->setObjectName(name);
    // The enabled state is copied only at this moment, and later changes to the menu action are
    // not followed. Triggering the tool triggers the menu action, so the menu action's connected
    // slot runs.
    a->setEnabled(same->isEnabled());
    connect(a, &QAction::triggered, same, &QAction::trigger);
    m_commands.insert(name, a);
    return a;
}

void Tfrm_main::buildMenus()
{
    QMenu *setup = menuBar()->addMenu(QStringLiteral("系统设置"));
    setup->setObjectName("menu_setup");
    connect(addCommand(setup, "act_class", "班级设置"), &QAction::triggered, this, &Tfrm_main::openClassDesign);
    connect(addCommand(setup, "act_course", "课程设置"), &QAction::triggered, this, &Tfrm_main::openCourses);
    setup->addSeparator();
    connect(addCommand(setup, "act_examtype", "考试种类编辑"), &QAction::triggered, this, &Tfrm_main::openExamTypes);
    setup->addSeparator();
    connect(addCommand(setup, "act_courseteacher", "任课教师设置"), &QAction::triggered, this,
            &Tfrm_main::openCourseTeachers);
    setup->addSeparator();
    connect(addCommand(setup, "act_gradegroup", "班级组设置"), &QAction::triggered, this, &Tfrm_main::openClassGroups);
    setup->addSeparator();
    connect(addCommand(setup, "act_teacher_level", "教师网上权限设置"), &QAction::triggered, this,
            &Tfrm_main::openTeacherLevel);
    connect(addCommand(setup, "act_teacher_class", "教师任课班级权限设置"), &QAction::triggered, this,
            &Tfrm_main::openTeacherClass);
    setup->addSeparator();
    connect(addCommand(setup, "act_operator", "用户管理"), &QAction::triggered, this, &Tfrm_main::openOperators);

    QMenu *scores = menuBar()->addMenu(QStringLiteral("成绩管理"));
    scores->setObjectName("menu_scores");
    connect(addCommand(scores, "act_table_mainten", "清空临时成绩"), &QAction::triggered, this,
            [this] { frame::show_form<reading::Tfrm_table_mainten>(mdiArea()); });
    scores->addSeparator();
    connect(addCommand(scores, "act_readtype", "读卡机设置"), &QAction::triggered, this, &Tfrm_main::openReaderType);
    QMenu *reading = scores->addMenu(QStringLiteral("光电阅读"));
    reading->setObjectName("menu_read");
    // The submenu's own action is registered so that read-only mode can hide the whole 光电阅读
    // submenu under the name menu_read.
    m_commands.insert("menu_read", reading->menuAction());
    connect(addCommand(reading, "act_read", "光电阅卷"), &QAction::triggered, this, &Tfrm_main::openReading);
    connect(addCommand(scores, "act_exam_list", "成绩编辑"), &QAction::triggered, this, &Tfrm_main::openExamList);
    scores->addSeparator();
    connect(addCommand(scores, "act_search", "成绩查询"), &QAction::triggered, this, &Tfrm_main::openSearch);
    QMenu *rooms = scores->addMenu(QStringLiteral("考场编排"));
    rooms->setObjectName("menu_exam_place");
    connect(addCommand(rooms, "act_exam_place", "编排考场"), &QAction::triggered, this, &Tfrm_main::openExamPlace);
    scores->addSeparator();
    connect(addCommand(scores, "act_threeyear", "学生成绩单"), &QAction::triggered, this, &Tfrm_main::openThreeYear);

    QMenu *window = menuBar()->addMenu(QStringLiteral("窗口"));
    window->setObjectName("menu_window");
    // Both view toggles start checked to match the visible toolbar and status bar. Toggling one
    // only shows or hides its bar.
    QAction *tools = addCommand(window, "act_toolbar", "工具栏");
    tools->setCheckable(true);
    tools->setChecked(true);
    connect(tools, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    QAction *status = addCommand(window, "act_statusbar", "状态栏");
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    QMenu *system = menuBar()->addMenu(QStringLiteral("系统"));
    system->setObjectName("menu_system");
    connect(addCommand(system, "act_sql", "数据库接口"), &QAction::triggered, this, &Tfrm_main::openSqlConsole);
    system->addSeparator();
    connect(addCommand(system, "act_para", "参数设置"), &QAction::triggered, this, &Tfrm_main::openScoreParameters);
    connect(addCommand(system, "act_about", "关于..."), &QAction::triggered, this, &Tfrm_main::openAbout);
    connect(addCommand(system, "act_help", "帮助"), &QAction::triggered, this, &Tfrm_main::openHelp);
    system->addSeparator();
    connect(addCommand(system, "act_exit", "退出"), &QAction::triggered, this, &QWidget::close);
}

void Tfrm_main::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName("ToolBar1");
    m_toolBar->setMovable(false);
    m_toolBar->toggleViewAction()->setEnabled(false); // the user cannot close it
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    addTool("tb_class", "班级设置", command("act_class"));
    addTool("tb_course", "课程设置", command("act_course"));
    addTool("tb_examtype", "考试种类设置", command("act_examtype"));
    m_toolBar->addSeparator();
    addTool("tb_read", "光电阅卷", command("act_read"));
    addTool("tb_exam_list", "成绩编辑", command("act_exam_list"));
    addTool("tb_search", "成绩查询", command("act_search"));
    addTool("tb_exam_place", "考场编排", command("act_exam_place"));
    m_toolBar->addSeparator();
    addTool("tb_operator", "操作员管理", command("act_operator"));
    addTool("tb_help", "系统帮助", command("act_help"));
    m_toolBar->addSeparator();
    addTool("tb_exit", "退出系统", command("act_exit"));
}

void Tfrm_main::loadSettings()
{
    const QString layoutProblem = students::loadProgramCodeLayout();
    if (!layoutProblem.isEmpty())
        frame::MessageBox::warning(this, layoutProblem);
    // readReaderType always yields a value. That value becomes reader_type even when the stored
    // text was not an integer, and in that case the clerk is warned with the stored text, which
    // the message says is treated as 0.
    const ReaderTypeSetting reader = readReaderType(frame::Session::appFile("card_type.ini"));
    reader_type = reader.value;
    if (!reader.valid)
        frame::MessageBox::warning(
            this, QStringLiteral("card_type.ini 中的读卡机类型“%1”不是整数，按 0 处理。").arg(reader.stored));
}

void Tfrm_main::applyReadOnly()
{
    // Hiding menu_read hides only the submenu, and tb_read is a separate action that triggers
    // act_read. tb_read is therefore hidden too, or the toolbar would still open reading.
    for (const char *name : {"act_table_mainten", "menu_read", "act_teacher_level", "act_teacher_class", "act_readtype",
                             "act_para", "tb_read"})
        command(name)->setVisible(false);
}

// List windows go through openList, so the read-only rules apply to them. The teacher permission
// windows, the transcript window and the parameter window use show_form directly and get no
// setReadOnly call.
void Tfrm_main::openClassDesign() { openList<TFclass_design>(mdiArea()); }
void Tfrm_main::openCourses() { openList<Tfrm_course>(mdiArea()); }
void Tfrm_main::openExamTypes() { openList<Tfrm_ExamType>(mdiArea()); }
void Tfrm_main::openCourseTeachers() { openList<Tfrm_CourseTeacher>(mdiArea()); }
void Tfrm_main::openClassGroups() { openList<Tfrm_Grade_Group>(mdiArea()); }
void Tfrm_main::openTeacherLevel() { frame::show_form<Tfrm_Teacher_level>(mdiArea()); }
void Tfrm_main::openTeacherClass() { frame::show_form<Tfrm_Teacher_Class>(mdiArea()); }
void Tfrm_main::openExamList() { openList<Tfrm_exam_list>(mdiArea()); }
void Tfrm_main::openExamPlace() { openList<Tfrm_exam_place>(mdiArea()); }
void Tfrm_main::openThreeYear() { frame::show_form<Tfrm_Print_threeyear>(mdiArea()); }
void Tfrm_main::openSearch() { openList<Tfrm_search>(mdiArea()); }
void Tfrm_main::openScoreParameters() { frame::show_form<reading::Tfrm_para>(mdiArea()); }

// The reader-type window gets a pointer to the same reader_type variable that openReading tests.
void Tfrm_main::openReaderType() { frame::show_form<reading::Tfrm_readtype>(mdiArea(), &reader_type); }

void Tfrm_main::openReading()
{
    // Only the vendor reader type opens Tfrm_read_forqs. Any other value opens Tfrm_read with that
    // type passed in. Both windows receive the shared sort_ascending toggle.
    if (reader_type == reading::kVendorReaderType)
        frame::show_form<reading::Tfrm_read_forqs>(mdiArea(), &sort_ascending);
    else
        frame::show_form<reading::Tfrm_read>(mdiArea(), reader_type, &sort_ascending);
}

void Tfrm_main::openHelp() { frame::openHelpFile(this, QStringLiteral("成绩管理.CHM")); }

void Tfrm_main::closeEvent(QCloseEvent *event)
{
    // Every close of the main window, including 退出 from the menu or the toolbar, passes through
    // this question. A negative answer ignores the event and keeps the program open.
    const bool yes = frame::MessageBox::confirm(this, QStringLiteral("您确实要退出本系统吗？"),
                                                QStringLiteral("退出提示"), QMessageBox::Yes | QMessageBox::No);
    if (yes)
        event->accept();
    else
        event->ignore();
}

} // namespace scores
