/*
 * Builds the staff program's main window. Each menu action opens a child window in the MDI area
 * through show_form. Tool-bar buttons are separate actions that forward to the menu actions. The
 * Window menu shows or hides the tool bar and status bar, and the status bar shows the date.
 * Closing asks for confirmation, then closes every child window and the shared article viewer.
 */
#include "MainWindow.h"
#include "frame/windows/DesktopLinks.h"
#include "ArticleWindows.h"
#include "RecordEntryWindow.h"
#include "RecordQueryWindow.h"
#include "TeacherSearchWindow.h"
#include "TeacherWriteWindow.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/ShowForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace staff {

namespace {

// The help file name is held as UTF-8 bytes and converted with fromUtf8 when opened, since it is
// not ASCII.
const char *const kHelpFile = "教师教务.CHM";

} // namespace

// Parented to the main window so it is owned and freed with it. The object name lets findChild
// locate the action, as the tests do. The action joins no menu until it is added to one.
QAction *Tfrm_main::addCommand(const QString &objectName, const QString &text)
{
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    return action;
}

Tfrm_main::Tfrm_main(QWidget *parent) : frame::MdiMainWindow(parent)
{
    setObjectName("Tfrm_main");
    setWindowTitle("教师教务管理系统");
    // Creates the shared article viewer up front so it exists for every search window.
    Tfrm_wznr::instance();

    QMdiArea *area = mdiArea();
    // Connects an action's triggered signal to a callable; the generic lambda accepts any of the
    // open lambdas below.
    const auto opens = [this](QAction *action, auto open) { connect(action, &QAction::triggered, this, open); };

    QMenu *teachers = menuBar()->addMenu("教师管理");
    QAction *teacherWrite = addCommand("act_teacher_write", "教师档案录入");
    QAction *teacherSearch = addCommand("act_teacher_search", "教师档案查询");
    QAction *gain = addCommand("act_gain", "教师获奖录入");
    QAction *gainQuery = addCommand("act_gain_mainten", "教师获奖维护");
    QAction *gkk = addCommand("act_gkk", "教师公开课录入");
    QAction *gkkQuery = addCommand("act_gkk_mainten", "教师公开课维护");
    // The operators action is wired further down, to MdiMainWindow::openOperators, rather than
    // through opens.
    QAction *operators = addCommand("act_operators", "用户管理");
    opens(teacherWrite, [area] { frame::show_form<Tfrm_teacher_write>(area); });
    opens(teacherSearch, [area] { frame::show_form<Tfrm_teacher_search>(area); });
    opens(gain, [area] { frame::show_form<Tfrm_Gain>(area); });
    opens(gainQuery, [area] { frame::show_form<Tfrm_search_mainten>(area); });
    opens(gkk, [area] { frame::show_form<Tfrm_Gkk>(area); });
    opens(gkkQuery, [area] { frame::show_form<Tfrm_gkk_mainten>(area); });
    teachers->addActions({teacherWrite, teacherSearch, gain, gainQuery, gkk, gkkQuery, operators});

    QMenu *papers = menuBar()->addMenu("论文管理");
    QAction *lwlz = addCommand("act_lwlz", "论文论著列表录入");
    QAction *lwlzQuery = addCommand("act_lwlz_mainten", "论文论著列表维护");
    QAction *write = addCommand("act_write", "论文录入");
    QAction *search = addCommand("act_search", "论文查询");
    QAction *purge = addCommand("act_mainten", "论文维护");
    opens(lwlz, [area] { frame::show_form<Tfrm_lwlz>(area); });
    opens(lwlzQuery, [area] { frame::show_form<Tfrm_lwlz_mainten>(area); });
    opens(write, [area] { frame::show_form<Tfrm_Write>(area); });
    opens(search, [area] { frame::show_form<Tfrm_search>(area); });
    opens(purge, [area] { frame::show_form<Tfrm_mainten>(area); });
    papers->addActions({lwlz, lwlzQuery, write, search, purge});

    m_toolBar = new QToolBar("工具栏", this);
    m_toolBar->setObjectName("toolbar");
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(m_toolBar);

    QMenu *windows = menuBar()->addMenu("窗口");
    QAction *showToolBar = addCommand("act_toolbar", "工具栏");
    // Both bars start visible, so the actions start checked. toggled then drives setVisible
    // directly.
    showToolBar->setCheckable(true);
    showToolBar->setChecked(true);
    connect(showToolBar, &QAction::toggled, m_toolBar, &QToolBar::setVisible);
    QAction *showStatusBar = addCommand("act_statusbar", "状态栏");
    showStatusBar->setCheckable(true);
    showStatusBar->setChecked(true);
    connect(showStatusBar, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
    windows->addActions({showToolBar, showStatusBar});

    QMenu *system = menuBar()->addMenu("系统");
    QAction *sqlConsole = addCommand("act_sql", "数据库接口");
    QAction *about = addCommand("act_about", "关于...");
    QAction *help = addCommand("act_help", "帮助");
    QAction *quit = addCommand("act_close", "关闭");
    connect(help, &QAction::triggered, this, &Tfrm_main::openHelp);
    // Quit goes through close, so it meets the same confirmation in closeEvent as the title-bar
    // close button.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    system->addActions({sqlConsole, about, help, quit});

    connect(operators, &QAction::triggered, this, &frame::MdiMainWindow::openOperators);
    connect(sqlConsole, &QAction::triggered, this, &frame::MdiMainWindow::openSqlConsole);
    connect(about, &QAction::triggered, this, &frame::MdiMainWindow::openAbout);

    // Each tool button is its own action whose trigger fires the matching menu action. Both paths
    // therefore run one slot, while the button can carry its own text, as the write and operators
    // buttons do.
    const auto tool = [this](const QString &objectName, const QString &text, QAction *same) {
        QAction *a = addCommand(objectName, text);
        connect(a, &QAction::triggered, same, &QAction::trigger);
        m_toolBar->addAction(a);
    };
    tool("tb_teacher_write", "教师档案录入", teacherWrite);
    tool("tb_teacher_search", "教师档案查询", teacherSearch);
    m_toolBar->addSeparator();
    tool("tb_gain", "教师获奖录入", gain);
    tool("tb_gain_mainten", "教师获奖维护", gainQuery);
    m_toolBar->addSeparator();
    tool("tb_write", "教师论文录入", write);
    m_toolBar->addSeparator();
    tool("tb_operators", "操作员管理", operators);
    tool("tb_help", "系统帮助", help);
    m_toolBar->addSeparator();
    tool("tb_close", "退出系统", quit);

    // The date is formatted once, in the locale's long format, when the window is built; it is not
    // refreshed afterwards.
    auto *time = new QLabel(
        "系统时间：  " + QLocale().toString(QDate::currentDate(), QLocale::LongFormat), statusBar());
    time->setObjectName("label_time");
    statusBar()->addWidget(time);
}

void Tfrm_main::openHelp() { frame::openHelpFile(this, QString::fromUtf8(kHelpFile)); }

void Tfrm_main::closeEvent(QCloseEvent *event)
{
    // Answering No ignores the event, and the window and all children stay open.
    if (!frame::MessageBox::confirm(this, "您确实要退出本系统吗？", "退出提示", QMessageBox::Yes | QMessageBox::No)) {
        event->ignore();
        return;
    }
    mdiArea()->closeAllSubWindows();
    // The viewer has no parent, so it must be closed by hand or it would outlive the main window.
    Tfrm_wznr::instance()->close();
    event->accept();
}

} // namespace staff
