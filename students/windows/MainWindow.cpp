/*
 * Main window of the program: it builds the menus, tool bar and status bar, and opens each
 * function as an MDI child through frame::show_form. Every command is created by addCommand, which
 * records it by object name so that tool bar buttons can trigger the menu action for the same
 * function; buildMenus therefore has to run before buildToolBar. Commands flagged as changing data
 * are also collected so applyReadOnly can hide them for a read-only user, at construction and on
 * every show. A problem text returned while loading the student-code layout is held until the
 * first show and reported once.
 */
#include "MainWindow.h"
#include "ClassListWindow.h"
#include "GradeListWindow.h"
#include "CodeLayoutWindow.h"
#include "GradeGroupWindow.h"
#include "GraduationWindow.h"
#include "PromotionWindow.h"
#include "IntakeWindows.h"
#include "RecordWindows.h"
#include "IntakeListWindow.h"
#include "StudentAddWindow.h"
#include "ArchiveWindow.h"

#include "students/StudCodeLayout.h"

#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/ShowForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace students {

namespace {
const QString kHelpFile = QStringLiteral("学籍管理.CHM");
}

TFmain::TFmain(QWidget *parent) : frame::MdiMainWindow(parent)
{
    setObjectName("TFmain");
    setWindowTitle("学籍管理系统");
    // Any non-empty text returned is kept and reported from showEvent once the window is on
    // screen, not during construction.
    m_layoutProblem = loadProgramCodeLayout();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    applyReadOnly();
    resize(1024, 720);
}

QAction *TFmain::addCommand(QWidget *bar, const QString &objectName, const QString &text,
                            const std::function<void()> &run, bool hiddenWhenReadOnly)
{
    auto *a = new QAction(text, this);
    a->setObjectName(objectName);
    // A command without a handler is still added and recorded, but it is disabled.
    if (run)
        connect(a, &QAction::triggered, this, run);
    else
        a->setEnabled(false);
    bar->addAction(a);
    // Recording the action by object name lets other code reach it later, as the tool bar does
    // through command().
    m_commands.insert(objectName, a);
    // Only flagged commands are hidden for read-only users; the others stay visible, and most of
    // them pass frame::read_only_user to the window they open instead.
    if (hiddenWhenReadOnly)
        m_editing << a;
    return a;
}

void TFmain::buildMenus()
{
    // This turns a member-function pointer into a callable bound to this, so a menu entry can name
    // one of TFmain's open functions directly.
    const auto open = [this](void (TFmain::*slot)()) { return [this, slot] { (this->*slot)(); }; };
    constexpr bool readOnlyHides = true;

    QMenu *settings = menuBar()->addMenu("系统设置");
    addCommand(settings, "act_studcode", "学号参数设置", open(&TFmain::openCodeLayout), readOnlyHides);
    settings->addSeparator();
    addCommand(settings, "act_grade", "年级设置", open(&TFmain::openGrades));
    addCommand(settings, "act_class", "班级设置", open(&TFmain::openClasses));
    addCommand(settings, "act_grade_group", "年级组设置", open(&TFmain::openGradeGroups));
    addCommand(settings, "act_operator", "用户管理", [this] { openOperators(); });

    QMenu *archive = menuBar()->addMenu("档案管理");
    QMenu *students = archive->addMenu("学生档案管理");
    addCommand(students, "act_stud_add", "学生档案添加", [this] { frame::show_form<Tfrm_stud_add>(mdiArea()); }, readOnlyHides);
    addCommand(students, "act_student", "学生档案查询编辑", open(&TFmain::openArchive));
    QMenu *resumes = archive->addMenu("学生简历管理");
    addCommand(resumes, "act_resume_add", "学生简历添加", [this] { frame::show_form<Tfrm_resume_add>(mdiArea()); }, readOnlyHides);
    addCommand(resumes, "act_resume_search", "学生简历查询", [this] { frame::show_form<Tfrm_resume_search>(mdiArea())->setReadOnly(frame::read_only_user); });
    addCommand(archive, "act_new_class_change", "新生班级调整", [this] { frame::show_form<Tfrm_new_class_change>(mdiArea()); }, readOnlyHides);
    archive->addSeparator();
    addCommand(archive, "act_imp_excel", "新生档案导入", [this] { frame::show_form<Tfrm_imp_excel>(mdiArea()); }, readOnlyHides);
    addCommand(archive, "act_dispart", "新生自动分班", [this] { frame::show_form<Tfrm_dispart>(mdiArea()); }, readOnlyHides);
    addCommand(archive, "act_newclasstj", "新生班级统计", [this] { frame::show_form<Tfrm_btn_newclasstj>(mdiArea()); }, readOnlyHides);
    archive->addSeparator();
    addCommand(archive, "act_upgrade", "学生升级", open(&TFmain::openUpgrade), readOnlyHides);
    addCommand(archive, "act_graduate", "学生毕业", open(&TFmain::openGraduate), readOnlyHides);
    addCommand(archive, "act_leave_return", "学籍变动", [this] { frame::show_form<Tfrm_leave_return>(mdiArea())->setReadOnly(frame::read_only_user); });
    addCommand(archive, "act_grad", "毕业生档案管理", [this] { frame::show_form<Tfrm_grad>(mdiArea())->setReadOnly(frame::read_only_user); });

    QMenu *awards = menuBar()->addMenu("学生奖惩");
    addCommand(awards, "act_gain", "学生获奖录入", [this] { frame::show_form<Tfrm_Gain>(mdiArea()); }, readOnlyHides);
    awards->addSeparator();
    addCommand(awards, "act_gain_mainten", "学生获奖维护", [this] { frame::show_form<Tfrm_search_mainten>(mdiArea())->setReadOnly(frame::read_only_user); });

    QMenu *window = menuBar()->addMenu("窗口");
    // The empty handlers keep these actions enabled. Their work is done by the toggled connections
    // below, which are made after setChecked(true), so the initial check triggers nothing.
    QAction *toolBar = addCommand(window, "act_view_toolbar", "工具栏", [] {});
    QAction *statusBarItem = addCommand(window, "act_view_statusbar", "状态栏", [] {});
    for (QAction *a : {toolBar, statusBarItem}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    connect(toolBar, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    connect(statusBarItem, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    QMenu *system = menuBar()->addMenu("系统");
    addCommand(system, "act_sql", "数据库接口", [this] { openSqlConsole(); });
    system->addSeparator();
    addCommand(system, "act_about", "关于...", [this] { openAbout(); });
    addCommand(system, "act_help", "帮助", open(&TFmain::openHelp));
    system->addSeparator();
    addCommand(system, "act_exit", "退出", [this] { close(); });
}

void TFmain::buildToolBar()
{
    const auto same = [this](const QString &menuCommand) {
        // Each button forwards to the menu action with the given name and so shares that action's
        // handler; the name must already have been registered by buildMenus.
        return [this, menuCommand] { command(menuCommand)->trigger(); };
    };
    m_toolBar = addToolBar("系统设置");
    m_toolBar->setObjectName("toolbar");
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addCommand(m_toolBar, "tb_grade", "年级设置", same("act_grade"));
    addCommand(m_toolBar, "tb_class", "班级设置", same("act_class"));
    addCommand(m_toolBar, "tb_grade_group", "年级组设置", same("act_grade_group"));
    addCommand(m_toolBar, "tb_operator", "用户管理", same("act_operator"));
    m_toolBar->addSeparator();
    // The buttons that change data carry the read-only flag too, matching their menu entries.
    addCommand(m_toolBar, "tb_stud_add", "学生档案添加", same("act_stud_add"), true);
    addCommand(m_toolBar, "tb_student", "学生档案编辑", same("act_student"));
    addCommand(m_toolBar, "tb_dispart", "新生自动分班", same("act_dispart"), true);
    addCommand(m_toolBar, "tb_graduate", "学生毕业", same("act_graduate"), true);
    addCommand(m_toolBar, "tb_upgrade", "学生升级", same("act_upgrade"), true);
    addCommand(m_toolBar, "tb_help", "帮助", same("act_help"));
    addCommand(m_toolBar, "tb_exit", "退出", same("act_exit"));
    // The bar's customisation item: not on the bar at start; its context menu shows it.
    QAction *resume = addCommand(m_toolBar, "tb_resume", "学生简历管理",
                                 [this] { frame::show_form<Tfrm_resume>(mdiArea())->setReadOnly(frame::read_only_user); });
    // The button starts hidden; the check item in toolBarMenu is what makes it visible.
    resume->setVisible(false);
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A new menu is built for each request, and it deletes itself when closed.
        toolBarMenu()->popup(m_toolBar->mapToGlobal(pos));
    });
}

void TFmain::buildStatusBar()
{
    m_timePanel = new QLabel(this);
    m_timePanel->setObjectName("lbl_time");
    // The date panel has a fixed 200-pixel width, and the second label takes the remaining space
    // with stretch 1.
    m_timePanel->setFixedWidth(200);
    auto *rest = new QLabel(this);
    rest->setObjectName("lbl_status");
    statusBar()->addWidget(m_timePanel);
    statusBar()->addWidget(rest, 1);
}

void TFmain::applyReadOnly()
{
    for (QAction *a : m_editing)
        a->setVisible(!frame::read_only_user);
}

void TFmain::showEvent(QShowEvent *event)
{
    frame::MdiMainWindow::showEvent(event);
    // The program's own locale (Chinese), not the machine's.
    m_timePanel->setText("系统时间：  " + QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    applyReadOnly();
    if (!m_layoutProblem.isEmpty()) {
        // The problem is copied and cleared before scheduling, so it is reported on the first show
        // only; the zero-delay timer lets the warning appear after the window is on screen.
        const QString problem = m_layoutProblem;
        m_layoutProblem.clear();
        QTimer::singleShot(0, this, [this, problem] { frame::MessageBox::warning(this, problem); });
    }
}

void TFmain::closeEvent(QCloseEvent *event)
{
    // Every close asks first, including the one from the exit command; any answer but Yes ignores
    // the event and keeps the program running.
    if (frame::MessageBox::show(this, "退出提示", "您确实要退出本系统吗？", frame::MsgIcon::Question,
                                QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        event->accept();
    else
        event->ignore();
}

void TFmain::openGrades() { frame::show_form<TFgrade_design>(mdiArea())->setReadOnly(frame::read_only_user); }

void TFmain::openClasses() { frame::show_form<TFclass_design>(mdiArea())->setReadOnly(frame::read_only_user); }

void TFmain::openGradeGroups()
{
    frame::show_form<Tfrm_Grade_Group>(mdiArea())->setReadOnly(frame::read_only_user);
}

QMenu *TFmain::toolBarMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName("toolbar_menu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *resume = command("tb_resume");
    QAction *item = menu->addAction(resume->text());
    item->setObjectName("menu_tb_resume");
    item->setCheckable(true);
    // The check mirrors the resume button's current visibility, and toggling it shows or hides
    // that button on the bar.
    item->setChecked(resume->isVisible());
    connect(item, &QAction::toggled, resume, &QAction::setVisible);
    return menu;
}

void TFmain::openArchive()
{
    Tfrm_student *archive = frame::show_form<Tfrm_student>(mdiArea());
    archive->setPickMode({});
    archive->setReadOnly(frame::read_only_user);
}

void TFmain::openCodeLayout() { frame::show_form<TStudCodeSetupForm>(mdiArea()); }

void TFmain::openUpgrade() { frame::show_form<Tfrm_upgrade>(mdiArea()); }

void TFmain::openGraduate() { frame::show_form<Tfrm_graduate>(mdiArea()); }

void TFmain::openHelp() { frame::openHelpFile(this, kHelpFile); }

} // namespace students
