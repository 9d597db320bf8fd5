/*
 * Drives the main window as an operator would use it. Logging in through the login form sets the
 * read-only flag, and the tests then check which commands are visible, that each command opens its
 * MDI child once, and how exit, help, the status bar, the toolbar, the background picture and the
 * code-layout file behave. Each test builds its own TempDatabase and main window, and init resets
 * the shared static state so no test sees another's. Every close is preceded by a queued Yes,
 * because the exit question answered No keeps the window open.
 */
#include "windows/GradeListWindow.h"
#include "windows/MainWindow.h"

#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/PasswordHash.h"
#include "frame/Session.h"
#include "frame/windows/DesktopLinks.h"
#include "frame/windows/LoginForm.h"
#include "tests/support/TempDatabase.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QUrl>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace frame;
using namespace students;
using testsupport::TempDatabase;

namespace {

// Commands that change data: a read-only operator must not see them and a full operator must.
const QStringList kEditingMenuItems{"act_dispart",  "act_upgrade",   "act_graduate",         "act_stud_add",
                                    "act_gain",     "act_resume_add", "act_new_class_change", "act_newclasstj",
                                    "act_imp_excel", "act_studcode"};
// Tool buttons checked against the same rule as the editing menu items.
const QStringList kEditingToolButtons{"tb_stud_add", "tb_dispart", "tb_upgrade", "tb_graduate"};
// Commands visible to every operator, whatever his level.
const QStringList kAlwaysThere{"act_leave_return", "act_grad",  "act_resume_search", "act_gain_mainten",
                               "act_operator",     "act_sql",   "act_grade",         "act_class",
                               "act_grade_group",  "act_about", "act_help",          "act_exit",
                               "act_student",      "tb_grade",  "tb_student",        "tb_help"};

// Logs in through the real login window as an operator of RollBook.
void logIn(const QSqlDatabase &db, const QString &name, const QString &level)
{
    // The level column decides read_only_user: the data rows expect "0" to set it and "1" to clear
    // it. The password is stored through hashPassword and typed in plain as "pw" below.
    exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, ?, ?)",
         {name, hashPassword("pw"), "1", level});
    Tfrm_login login;
    login.show();
    login.findChild<QComboBox *>("edit_operator")->setEditText(name);
    login.findChild<QLineEdit *>("edit_pass")->setText("pw");
    // The form must accept, or the later checks would run with the flag left by init.
    login.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // MessageBox keeps a log and a queued answer, and read_only_user and the session program are
    // globals, so all of them are reset before each test.
    void init()
    {
        MessageBox::clear();
        read_only_user = false;
        Session::setProgram(ProgramInfo::rollBook());
    }

    // Each engine is tried twice, once with a read-only operator and once with a full one.
    void readOnlyOperatorSeesNoEditingCommands_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("readOnly");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: read-only", qPrintable(e)) << e << "0" << true;
            QTest::addRow("%s: full", qPrintable(e)) << e << "1" << false;
        }
    }
    void readOnlyOperatorSeesNoEditingCommands()
    {
        QFETCH(QString, engine);
        QFETCH(QString, level);
        QFETCH(bool, readOnly);
        TempDatabase t(engine);
        logIn(t.db(), "clerk", level);
        // Logging in alone sets the flag, before any main window exists.
        QCOMPARE(read_only_user, readOnly);

        TFmain w;
        w.show();
        // command() must return an action before isVisible is asked; QVERIFY2 names the failing
        // command.
        for (const QString &name : kEditingMenuItems + kEditingToolButtons) {
            QVERIFY2(w.command(name), qPrintable(name));
            QVERIFY2(w.command(name)->isVisible() == !readOnly, qPrintable(name));
        }
        for (const QString &name : kAlwaysThere)
            QVERIFY2(w.command(name)->isVisible(), qPrintable(name));

        // The settings lists hide their editing buttons for him too.
        w.command("act_grade")->trigger();
        // The grade list opens as a child of the main window, so findChild reaches it.
        auto *grades = w.findChild<TFgrade_design *>();
        QVERIFY(grades);
        // The list's editing buttons follow the same flag as the main menu; closing stays for
        // everyone.
        for (const char *button : {"btn_add", "btn_modi", "btn_del"})
            QCOMPARE(grades->findChild<QPushButton *>(button)->isVisible(), !readOnly);
        QVERIFY(grades->findChild<QPushButton *>("btn_close")->isVisible());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
    }

    // Every data command must be visible and enabled for the default operator.
    void everyCommandOpensItsWindowOnce()
    {
        TempDatabase t("sqlite");
        TFmain w;
        w.show();
        for (const char *name : {"act_stud_add", "act_student", "act_resume_add", "act_resume_search",
                                 "act_new_class_change", "act_imp_excel", "act_dispart", "act_newclasstj",
                                 "act_leave_return", "act_grad", "act_gain", "act_gain_mainten", "tb_student"}) {
            QVERIFY2(w.command(name)->isVisible(), name);
            QVERIFY2(w.command(name)->isEnabled(), name);
            w.command(name)->trigger();
        }
        // Thirteen triggers leave twelve subwindows, so one command reuses a window already open
        // instead of adding one.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 12);
        w.command("tb_dispart")->trigger();
        w.command("tb_stud_add")->trigger();
        // The two tool buttons add no window, since their windows are already open.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 12);
        for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
            sub->close();
        // close() only schedules deletion; the deferred-delete events must be flushed so the
        // closed windows leave subWindowList before the next count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each settings command opens its window once.
        for (const char *name : {"act_grade", "tb_grade", "act_class", "tb_class", "act_grade_group", "act_upgrade",
                                 "tb_upgrade", "act_graduate", "act_studcode"})
            w.command(name)->trigger();
        // Nine triggers leave six windows, which matches the six distinct commands once each tb_
        // twin is counted with its act_ command.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 6);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
    }

    // These windows are found by object name as children of the main window.
    void sharedWindowsOpenFromTheirCommands()
    {
        TempDatabase t("sqlite");
        TFmain w;
        w.show();
        w.command("tb_operator")->trigger();
        QVERIFY(w.findChild<QWidget *>("Tfrm_Operator"));
        w.command("act_about")->trigger();
        QVERIFY(w.findChild<QWidget *>("Tfrm_AboutBox"));
        w.command("act_sql")->trigger();
        auto *console = w.findChild<QWidget *>("TFrmSQLInterface");
        QVERIFY(console && console->isVisible());
        console->close();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
    }

    // A No answer keeps the window open; the question has two buttons, and Yes through the tool
    // button closes it.
    void exitQuestion()
    {
        TempDatabase t("sqlite");
        TFmain w;
        w.show();
        MessageBox::setNextAnswer(QMessageBox::No);
        w.command("act_exit")->trigger();
        QVERIFY(w.isVisible());
        QCOMPARE(MessageBox::last().caption, QString("退出提示"));
        QCOMPARE(MessageBox::last().text, QString("您确实要退出本系统吗？"));
        QCOMPARE(MessageBox::last().buttons.size(), 2);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.command("tb_exit")->trigger();
        QVERIFY(!w.isVisible());
    }

    // The view commands toggle the toolbar and status bar off. Help first reports the missing
    // file, then opens an empty one written beside the program.
    void statusBarToolBarAndHelp()
    {
        TempDatabase t("sqlite");
        TFmain w;
        w.show();
        QVERIFY(w.findChild<QLabel *>("lbl_time")->text().startsWith("系统时间：  "));
        w.command("act_view_toolbar")->trigger();
        QVERIFY(!w.findChild<QToolBar *>("toolbar")->isVisible());
        w.command("act_view_statusbar")->trigger();
        QVERIFY(!w.statusBar()->isVisible());
        w.command("tb_help")->trigger(); // no help file beside the program
        QCOMPARE(MessageBox::last().text, QString("找不到帮助文件“学籍管理.CHM”！"));
        QFile help(Session::appFile("学籍管理.CHM"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        QUrl opened;
        // The stub opener records the URL instead of launching a viewer.
        setDesktopOpener([&](const QUrl &url) {
            opened = url;
            return true;
        });
        MessageBox::clear();
        w.command("act_help")->trigger();
        // The stub captures a local by reference, so it is removed before that local goes out of
        // scope.
        setDesktopOpener(nullptr);
        QCOMPARE(opened, QUrl::fromLocalFile(Session::appFile("学籍管理.CHM")));
        QVERIFY(MessageBox::shown().isEmpty());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
    }

    // Without main.bmp the MDI background has no texture.
    void backgroundPictureIsStretched()
    {
        TempDatabase t("sqlite");
        {
            TFmain plain;
            plain.show();
            QVERIFY(plain.mdiArea()->background().texture().isNull());
            MessageBox::setNextAnswer(QMessageBox::Yes);
            plain.close();
        }
        QPixmap picture(16, 8);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(Session::appFile("main.bmp")));
        TFmain w;
        w.show();
        // The 16×8 picture is stretched to the viewport; QTRY waits because the stretch follows
        // the show and resize events.
        QTRY_COMPARE(w.mdiArea()->background().texture().size(), w.mdiArea()->viewport()->size());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
    }

    void badLayoutFileIsReportedAndNotUsed()
    {
        TempDatabase t("sqlite");
        // The maximum length 8 is smaller than 2+2+3+2 = 9, which the message names.
        QVERIFY(StudCodeLayoutFile::save(Session::appFile("StudCode_para.ini"), {"8", "2", "2", "3", "2"}));
        TFmain w;
        w.show();
        QTRY_VERIFY(!MessageBox::shown().isEmpty());
        QVERIFY(MessageBox::last().text.contains("长度之和不能大于最大长度"));
        // After the error the layout stays the default and is not replaced by the file's values.
        QCOMPARE(code_layout(), StudCodeLayout{});
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
