/*
 * Builds the MDI main window: menus and a tool bar whose actions are recorded by objectName in
 * m_commands, and a status bar showing the date. It then loads program settings and, for a
 * read-only user, hides the preparation and reading commands. Each command opens its window in the
 * MDI area through frame::show_form, and the role entries open one window class and then call
 * setRole with ordinary or class-teacher mode. Tool buttons forward to menu actions looked up by
 * name, so buildMenus must run before buildToolBar, and both before applyReadOnly. Closing the
 * window always asks for confirmation first.
 */
#include "MainWindow.h"
#include "CardParaWindow.h"
#include "ComputationWindow.h"
#include "CardReadWindow.h"
#include "VendorReadWindow.h"
#include "RollWindows.h"
#include "StandardWindows.h"
#include "SummaryWindows.h"
#include "reading/DriverTable.h"
#include "reading/windows/ReaderTypeWindow.h"
#include "evaluation/EvaluationSettings.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/ShowForm.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace evaluation {

Tfrm_main::Tfrm_main(QWidget *parent) : frame::MdiMainWindow(parent)
{
    setObjectName("Tfrm_main");
    setWindowTitle(QStringLiteral("教师评估系统"));
    setOperatorWindowMode(OperatorWindowMode::NewEachTime);
    buildMenus();
    buildToolBar();

    QStatusBar *bar = statusBar();
    bar->setObjectName("StatusBar1");
    auto *date = new QLabel(bar);
    date->setObjectName("StatusPanel1");
    date->setMinimumWidth(200);
    // The start-up date, in the system locale's long format.
    date->setText(QStringLiteral("系统时间：  ") + QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    bar->addWidget(date);

    // One message per rejected setting; an empty list means every value was accepted.
    const QStringList problems = loadProgramSettings();
    if (!problems.isEmpty()) {
        // Shown once the window is up; each wrong value took its default.
        QTimer::singleShot(0, this, [this, problems] { frame::MessageBox::warning(this, problems.join("\n")); });
    }
    // Checked once here for menus and tool buttons; openRoll and openStandards check it again for
    // their own windows.
    if (frame::read_only_user)
        applyReadOnly();
}

QMenu *Tfrm_main::addMenu(const QString &name, const QString &text)
{
    // The menu's own action is stored under the menu's name, so command("menu_read") returns the
    // action that shows or hides the whole menu.
    QMenu *menu = menuBar()->addMenu(text);
    menu->setObjectName(name);
    // QHash::insert replaces an existing entry, so a repeated name keeps only the last action
    // registered under it.
    m_commands.insert(name, menu->menuAction());
    return menu;
}

QAction *Tfrm_main::addCommand(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    m_commands.insert(name, a);
    return a;
}

QAction *Tfrm_main::addTool(const QString &name, const QString &text, QAction *same)
{
    // The tool button is a separate action, stored under its tb_ name, so applyReadOnly can hide
    // it apart from the menu item.
    QAction *a = m_toolBar->addAction(text);
    a->setObjectName(name);
    // It starts with the menu action's enabled state and follows later changes; triggering it
    // triggers the menu action, so each command's slot is connected only once.
    a->setEnabled(same->isEnabled());
    connect(a, &QAction::triggered, same, &QAction::trigger);
    connect(same, &QAction::enabledChanged, a, &QAction::setEnabled);
    m_commands.insert(name, a);
    return a;
}

// Every act_ name that buildToolBar passes to command() must be registered here first; command()
// returns nullptr for an unknown name.
void Tfrm_main::buildMenus()
{
    QMenu *prepare = addMenu("menu_prepare", QStringLiteral("评估前准备"));
    connect(addCommand(prepare, "act_before_del", QStringLiteral("评估前清除")), &QAction::triggered, this, &Tfrm_main::openClearing);

    QMenu *para = addMenu("menu_para", QStringLiteral("参数设置"));
    connect(addCommand(para, "act_teacher", QStringLiteral("教师名册设置")), &QAction::triggered, this, &Tfrm_main::openRoll);
    connect(addCommand(para, "act_class_teacher", QStringLiteral("班级教师名册")), &QAction::triggered, this, &Tfrm_main::openClassTeacherRoll);
    connect(addCommand(para, "act_pgbz", QStringLiteral("教师评估标准")), &QAction::triggered, this, &Tfrm_main::openStandards);

    QMenu *read = addMenu("menu_read", QStringLiteral("光电阅读"));
    connect(addCommand(read, "act_readtype", QStringLiteral("读卡机设置")), &QAction::triggered, this, &Tfrm_main::openReaderType);
    connect(addCommand(read, "act_cardpara", QStringLiteral("卡参数设置")), &QAction::triggered, this,
            &Tfrm_main::openCardPara);
    connect(addCommand(read, "act_read", QStringLiteral("光电阅读")), &QAction::triggered, this, &Tfrm_main::openReading);
    read->addSeparator();
    connect(addCommand(read, "act_pgsum", QStringLiteral("普通教师评估项汇总")), &QAction::triggered, this, &Tfrm_main::openOrdinaryItemSummary);
    connect(addCommand(read, "act_pgsum2", QStringLiteral("班主任评估项汇总")), &QAction::triggered, this, &Tfrm_main::openClassTeacherItemSummary);

    QMenu *compute = addMenu("menu_compute", QStringLiteral("数据计算与打印"));
    connect(addCommand(compute, "act_search", QStringLiteral("普通教师数据计算")), &QAction::triggered, this,
            &Tfrm_main::openOrdinaryComputation);
    connect(addCommand(compute, "act_search2", QStringLiteral("班主任数据计算")), &QAction::triggered, this,
            &Tfrm_main::openClassTeacherComputation);
    compute->addSeparator();
    connect(addCommand(compute, "act_sum", QStringLiteral("普通教师汇总打印")), &QAction::triggered, this, &Tfrm_main::openOrdinarySummary);
    connect(addCommand(compute, "act_sum2", QStringLiteral("班主任汇总打印")), &QAction::triggered, this, &Tfrm_main::openClassTeacherSummary);

    QMenu *window = addMenu("menu_window", QStringLiteral("窗口"));
    QAction *tools = addCommand(window, "act_toolbar", QStringLiteral("工具栏"));
    tools->setCheckable(true);
    tools->setChecked(true);
    // Both Window items start checked, matching the bars, which are visible at start.
    connect(tools, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    QAction *status = addCommand(window, "act_statusbar", QStringLiteral("状态栏"));
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    QMenu *system = addMenu("menu_system", QStringLiteral("系统"));
    connect(addCommand(system, "act_sql", QStringLiteral("数据库接口")), &QAction::triggered, this,
            &Tfrm_main::openSqlConsole);
    connect(addCommand(system, "act_operator", QStringLiteral("操作员维护")), &QAction::triggered, this,
            &Tfrm_main::openOperators);
    system->addSeparator();
    connect(addCommand(system, "act_help", QStringLiteral("帮助")), &QAction::triggered, this, &Tfrm_main::openHelp);
    connect(addCommand(system, "act_about", QStringLiteral("关于")), &QAction::triggered, this, &Tfrm_main::openAbout);
    system->addSeparator();
    // Exit goes through close(), and so through closeEvent's question.
    connect(addCommand(system, "act_exit", QStringLiteral("退出")), &QAction::triggered, this, &QWidget::close);
}

void Tfrm_main::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName("ToolBar1");
    m_toolBar->setMovable(false);
    // The tool bar's built-in show/hide toggle is disabled, leaving the act_toolbar item as the
    // control.
    m_toolBar->toggleViewAction()->setEnabled(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addTool("tb_prepare", QStringLiteral("评估前准备"), command("act_before_del"));
    m_toolBar->addSeparator();
    addTool("tb_teacher", QStringLiteral("教师名册设置"), command("act_teacher"));
    addTool("tb_pgbz", QStringLiteral("教师评估标准"), command("act_pgbz"));
    m_toolBar->addSeparator();
    addTool("tb_read", QStringLiteral("光电阅读"), command("act_read"));
    m_toolBar->addSeparator();
    addTool("tb_operator", QStringLiteral("操作员管理"), command("act_operator"));
    addTool("tb_help", QStringLiteral("系统帮助"), command("act_help"));
    m_toolBar->addSeparator();
    addTool("tb_exit", QStringLiteral("退出系统"), command("act_exit"));
}

void Tfrm_main::applyReadOnly()
{
    // Hiding menu_read also hides the item summaries in it; the tool buttons are separate actions
    // and are hidden by their own names.
    for (const char *name : {"menu_prepare", "menu_read", "tb_prepare", "tb_read"})
        command(name)->setVisible(false);
}

void Tfrm_main::openCardPara() { frame::show_form<Tfrm_cardpara>(mdiArea()); }

// reader_type is passed by address; openReading checks its value on each call, so whatever it then
// holds picks the reading window.
void Tfrm_main::openReaderType() { frame::show_form<reading::Tfrm_readtype>(mdiArea(), &reader_type); }

void Tfrm_main::openReading()
{
    // The vendor reader type opens Tfrm_read_forqs; any other value opens Tfrm_read.
    if (reader_type == reading::kVendorReaderType)
        frame::show_form<Tfrm_read_forqs>(mdiArea());
    else
        frame::show_form<Tfrm_read>(mdiArea());
}
void Tfrm_main::openClearing() { frame::show_form<Tfrm_before_del>(mdiArea()); }

void Tfrm_main::openRoll()
{
    auto *w = frame::show_form<Tfrm_teacher>(mdiArea());
    // A read-only user can still open the roll; it is switched to read-only after show_form
    // returns, as are the standards in openStandards.
    if (frame::read_only_user)
        w->setReadOnly();
}

void Tfrm_main::openClassTeacherRoll() { frame::show_form<Tfrm_class_teacher>(mdiArea()); }

void Tfrm_main::openStandards()
{
    auto *w = frame::show_form<Tfrm_teacher_pgbz>(mdiArea());
    if (frame::read_only_user)
        w->setReadOnly();
}

// Each pair opens the same window class and differs only in the role passed to setRole after
// show_form returns.
void Tfrm_main::openOrdinaryItemSummary() { frame::show_form<TPgPrintForm>(mdiArea())->setRole(class_teacher_mode::ordinary()); }
void Tfrm_main::openClassTeacherItemSummary()
{
    frame::show_form<TPgPrintForm>(mdiArea())->setRole(class_teacher_mode::classTeacher());
}
void Tfrm_main::openOrdinarySummary() { frame::show_form<TTeacherPrintForm>(mdiArea())->setRole(class_teacher_mode::ordinary()); }
void Tfrm_main::openClassTeacherSummary()
{
    frame::show_form<TTeacherPrintForm>(mdiArea())->setRole(class_teacher_mode::classTeacher());
}

// Shared by both computation commands: the window is shown first, then given its role.
void Tfrm_main::openComputation(class_teacher_mode mode)
{
    frame::show_form<Tfrm_search>(mdiArea())->setRole(mode);
}

void Tfrm_main::openOrdinaryComputation() { openComputation(class_teacher_mode::ordinary()); }
void Tfrm_main::openClassTeacherComputation() { openComputation(class_teacher_mode::classTeacher()); }

void Tfrm_main::openHelp() { frame::openHelpFile(this, QStringLiteral("教师评估.CHM")); }

// Every way of closing, the exit command and the title-bar button alike, asks first; ignoring the
// event keeps the window open.
void Tfrm_main::closeEvent(QCloseEvent *event)
{
    if (frame::MessageBox::confirm(this, QStringLiteral("您确实要退出本系统吗？"), QStringLiteral("退出提示"),
                                   QMessageBox::Yes | QMessageBox::No))
        event->accept();
    else
        event->ignore();
}

} // namespace evaluation
