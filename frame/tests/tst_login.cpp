/*
 * Tests operator login and first-start setup. OperatorLogin checks a trimmed name and password
 * against one module's pub_operator rows and reports whether the operator is read-only.
 * SuperUserSetupDialog writes the super user for every module. Tfrm_login drives that check from
 * its combo box and button, and on success sets the global read_only_user and Session's operator.
 * TSplashForm opens the connection and offers retry or quit when it fails. init resets those
 * globals, the MessageBox record and Session's program before every slot, because the windows and
 * prepareDatabase read them.
 */
#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/OperatorLogin.h"
#include "frame/PasswordHash.h"
#include "frame/ProgramStart.h"
#include "frame/SchemaUpdate.h"
#include "frame/Session.h"
#include "frame/windows/DesktopHabits.h"
#include "frame/windows/LoginForm.h"
#include "frame/windows/SplashForm.h"
#include "frame/windows/SuperUserSetupDialog.h"
#include "tests/support/HabitChecks.h"
#include "tests/support/TempDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

class LoginTest : public QObject {
    Q_OBJECT
private:
    // level is a QVariant so a test can store NULL or a padded string such as " 1".
    static void addOperator(const QSqlDatabase &db, const QString &name, const QString &pass, const QString &module,
                            const QVariant &level)
    {
        exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, ?, ?)",
             {name, pass, module, level});
    }

private slots:
    void initTestCase()
    {
        // Installed once for the whole application, before any window is built.
        installDesktopHabits(*qApp);
    }

    void init()
    {
        MessageBox::clear();
        read_only_user = false;
        // Each slot starts as the score program; slots that need another one switch after this.
        Session::setProgram(ProgramInfo::scoreDesk());
    }

    void checks_data() { testsupport::addEngineRows(); }
    void checks()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", hashPassword("secret"), "2", "1");
        addOperator(t.db(), "bob", " plain ", "2", QVariant(QMetaType(QMetaType::QString)));
        addOperator(t.db(), "carol", hashPassword("pw"), "2", " 1");
        addOperator(t.db(), "dave", hashPassword("pw"), "1", "1");
        const OperatorLogin login(t.db(), "2");
        // Only module "2" operators are listed, so the module "1" operator is left out.
        QCOMPARE(login.operators(), (QStringList{"alice", "bob", "carol"}));

        using R = OperatorLogin::Result;
        struct Case {
            QString name, pass;
            R result;
            bool readOnly;
        };
        // Names and passwords are trimmed of blanks, a newline included. Only a level of exactly
        // "1" gives write access; NULL and " 1" log in read-only.
        const QList<Case> cases = {
            {"  alice ", " secret ", R::Ok, false},
            {"alice", "Secret", R::Wrong, false},
            {"   ", "secret", R::EmptyName, false},
            {"bob", "plain", R::Ok, true},       // NULL level: read-only
            {"carol", "pw", R::Ok, true},        // " 1" is not exactly "1"
            {"dave", "pw", R::Wrong, false},     // another module
            {"alice", "x' or '1'='1", R::Wrong, false},
            {"x' or '1'='1", "x' or '1'='1", R::Wrong, false},
            {"nobody", "", R::Wrong, false},
            // Control characters match no operator on either engine (PostgreSQL refuses NUL outright).
            {QString("alice") + QChar(0), "secret", R::Wrong, false},
            {"alice", QString("secret") + QChar(0), R::Wrong, false},
            {QString("al") + QChar(0) + "ice", QString("sec") + QChar(0) + "ret", R::Wrong, false},
            {"alice", "secret\n", R::Ok, false}, // trimmed away like any blank
            {"alice", "sec\tret", R::Wrong, false},
            {QString("alice") + QChar(0x1b), "secret", R::Wrong, false},
            {"alice", QString("secret") + QChar(0x7f), R::Wrong, false},
        };
        for (const Case &c : cases) {
            const auto outcome = login.check(c.name, c.pass);
            QVERIFY2(outcome.result == c.result, qPrintable(c.name + "/" + c.pass));
            // readOnly is compared only for successful logins.
            if (c.result == R::Ok)
                QCOMPARE(outcome.readOnly, c.readOnly);
        }
        // The plain password was replaced by its hash at the successful login and still works.
        const QString stored = scalar(t.db(), "SELECT pass FROM pub_operator WHERE operator = 'bob'").toString();
        QVERIFY(isPasswordHash(stored));
        QCOMPARE(login.check("bob", "plain").result, R::Ok);
        QCOMPARE(login.check("bob", " plain ").result, R::Ok);
    }

    void provisioningWritesSuperUserForEveryModule_data() { testsupport::addEngineRows(); }
    void provisioningWritesSuperUserForEveryModule()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        // A super user that exists only in module "3" does not count for module "2".
        addOperator(t.db(), kSuperUser, hashPassword("old"), "3", QVariant());
        QVERIFY(!OperatorLogin(t.db(), "2").hasSuperUser());

        SuperUserSetupDialog dialog;
        auto *p1 = dialog.findChild<QLineEdit *>("edit_super_pass1");
        auto *p2 = dialog.findChild<QLineEdit *>("edit_super_pass2");
        auto *ok = dialog.findChild<QPushButton *>("btn_ok");
        p1->setText("abc");
        p2->setText("abd");
        ok->click();
        QCOMPARE(MessageBox::last().text, QString("两次输入的口令不匹配！"));
        // A mismatch clears the first box, so the next press finds it empty and is refused for
        // that.
        QVERIFY(p1->text().isEmpty());
        ok->click();
        QCOMPARE(MessageBox::last().text, QString("密码不能为空！"));
        p1->setText("Top$ecret");
        p2->setText("Top$ecret");
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Confirming writes a super user for every module.
        for (const QString &module : kAllModules)
            QVERIFY(OperatorLogin(t.db(), module).hasSuperUser());
        QCOMPARE(OperatorLogin(t.db(), "5").check(kSuperUser, "Top$ecret").result, OperatorLogin::Result::Ok);
        QCOMPARE(OperatorLogin(t.db(), "5").check(kSuperUser, "Top$ecret").readOnly, false);
        // An existing super user keeps its password.
        QCOMPARE(OperatorLogin(t.db(), "3").check(kSuperUser, "old").result, OperatorLogin::Result::Ok);
        // The typed password does not itself look like a hash, so finding it in no stored pass
        // means that only hashes were written.
        QVERIFY(!isPasswordHash("Top$ecret"));
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator WHERE pass LIKE '%Top$ecret%'").toInt(), 0);
    }

    void loginWindow_data() { testsupport::addEngineRows(); }
    void loginWindow()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", hashPassword("secret"), "2", "0");
        addOperator(t.db(), "zed", hashPassword("z"), "1", "1");

        Tfrm_login login;
        login.show();
        QCOMPARE(login.windowTitle(), QString("成绩管理系统登录"));
        auto *name = login.findChild<QComboBox *>("edit_operator");
        auto *pass = login.findChild<QLineEdit *>("edit_pass");
        auto *button = login.findChild<QPushButton *>("BitBtn1");
        // Only the module "2" operator is offered.
        QCOMPARE(name->count(), 1);
        QCOMPARE(name->currentText(), QString("alice"));

        // Enter in the password box only moves the focus on.
        pass->setFocus();
        // Enter in the password box moves the focus instead of logging in, so the window stays
        // open.
        QTest::keyClick(pass, Qt::Key_Return);
        QVERIFY(login.isVisible());

        name->setEditText("  ");
        button->click();
        QCOMPARE(MessageBox::last().text, QString("用户名不能为空！"));
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
        // The schema update ran on the press, even with an empty name.
        QVERIFY(!SchemaUpdate(t.db()).need_update());

        name->setEditText("alice");
        pass->setText("wrong");
        button->click();
        QCOMPARE(MessageBox::last().text, QString("用户名或口令错误！"));
        QVERIFY(login.isVisible());
        // A wrong password is left in the box.
        QCOMPARE(pass->text(), QString("wrong"));

        // A control character is a wrong login, not a database error.
        name->setEditText(QString("alice") + QChar(0));
        pass->setText(QString("secret") + QChar(0));
        button->click();
        QCOMPARE(MessageBox::last().text, QString("用户名或口令错误！"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
        QVERIFY(login.isVisible());

        name->setEditText("alice");
        pass->setText("secret");
        button->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // A level of "0" is read-only for the score program.
        QVERIFY(read_only_user);
        QCOMPARE(Session::operatorName(), QString("alice"));
    }

    // Enter after the password reaches the login button, drawn focused so the
    // clerk sees where he is; Enter there logs in. The next login on this
    // computer offers the operator who logged in last.
    void loginByKeyboardRemembersTheOperator()
    {
        TempDatabase t("sqlite");
        addOperator(t.db(), "amy", hashPassword("a"), "2", "0");
        addOperator(t.db(), "bob", hashPassword("b"), "2", "0");
        {
            Tfrm_login login;
            login.show();
            login.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&login));
            auto *name = login.findChild<QComboBox *>("edit_operator");
            // With several operators and no earlier login, the first one is offered and the
            // password box gets the focus.
            QCOMPARE(name->currentText(), QString("amy"));
            auto *pass = login.findChild<QLineEdit *>("edit_pass");
            QVERIFY(pass->hasFocus());
            name->setCurrentText("bob");
            pass->setText("b");
            // The first Enter moves focus to the button; the second, on the focused widget, logs
            // in.
            QTest::keyClick(pass, Qt::Key_Return);
            auto *button = login.findChild<QPushButton *>("BitBtn1");
            QVERIFY(button->hasFocus());
            QVERIFY2(testsupport::drawnFocused(button), "the login button reached by Enter is not drawn focused");
            QVERIFY(login.isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(login.result(), int(QDialog::Accepted));
        }
        // A new window offers the operator of the last successful login.
        Tfrm_login again;
        again.show();
        QCOMPARE(again.findChild<QComboBox *>("edit_operator")->currentText(), QString("bob"));
    }

    // The first start's dialog: Enter in the first box moves to the second, then confirms.
    void superUserDialogByKeyboard()
    {
        TempDatabase t("sqlite");
        SuperUserSetupDialog setup;
        setup.show();
        setup.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&setup));
        auto *first = setup.findChild<QLineEdit *>("edit_super_pass1");
        auto *second = setup.findChild<QLineEdit *>("edit_super_pass2");
        first->setFocus();
        QTest::keyClicks(first, "pw1");
        // Enter in the first box only moves the focus on: no message, no confirmation.
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(second->hasFocus());
        QTest::keyClicks(second, "pw1");
        QTest::keyClick(second, Qt::Key_Return);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(setup.result(), int(QDialog::Accepted));
    }

    // The splash is drawn before it connects, and gives way to the login the
    // moment the connection stands.
    void splashShowsWhileConnecting()
    {
        TempDatabase t("sqlite");
        Database::close();
        {
            TSplashForm splash;
            // exec connects after the window has been painted and accepts as soon as the
            // connection is open.
            QCOMPARE(splash.exec(), int(QDialog::Accepted));
            QVERIFY(splash.paintedBeforeConnecting());
            QVERIFY(Database::db().isOpen());
        }
        Database::close();
        TSplashForm splash;
        splash.show();
        // Calling attempt directly on a shown splash accepts and hides it.
        splash.attempt();
        QCOMPARE(splash.result(), int(QDialog::Accepted));
        QVERIFY(!splash.isVisible());
        QVERIFY(Database::db().isOpen());
    }

    void programsWithoutLevelNeverSetReadOnly()
    {
        // The timetabler has no level rule, so a NULL level still logs in writable, and no schema
        // update creates Version.
        Session::setProgram(ProgramInfo::timetabler());
        TempDatabase t("sqlite");
        addOperator(t.db(), "tim", hashPassword("t"), "3", QVariant());
        Tfrm_login login;
        login.show();
        login.findChild<QLineEdit *>("edit_pass")->setText("t");
        login.findChild<QPushButton *>("BitBtn1")->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!read_only_user);
        // Timetabler carries no schema update.
        QVERIFY(!tableExists(t.db(), "Version"));
    }

    void splashRetriesWithCorrectedSettings()
    {
        TempDatabase t("sqlite");
        Database::close();
        // A server that does not answer, then the operator corrects deploy.ini and retries.
        ConnectionSettings bad = t.settings();
        // Port 1 on the local host does not answer, so the first connect fails.
        bad.dataSource = "127.0.0.1:1";
        bad.password = "hunter2";
        TempDatabase::writeDeployIni(t.appDir(), bad);
        int asked = 0;
        // The first message rewrites deploy.ini with working settings and answers 0, the retry
        // button; asked stays 1, so no later message is shown.
        MessageBox::setHandler([&](const ShownMessage &m) {
            ++asked;
            if (asked == 1) {
                TempDatabase::writeDeployIni(t.appDir(), t.settings());
                return 0; // 重试
            }
            return 1;
        });
        TSplashForm splash;
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
        QCOMPARE(asked, 1);
        QCOMPARE(MessageBox::last().buttons, (QStringList{"重试", "退出"}));
        // The connection password in the bad settings must not appear in the message.
        QVERIFY(!MessageBox::last().text.contains("hunter2"));
        QVERIFY(Database::db().isOpen());
    }

    void splashQuitAndBadDatabaseFile()
    {
        TempDatabase t("sqlite");
        Database::close();
        QFile junk(t.settings().sqliteFile(t.appDir()));
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A file of 4096 'x' bytes where the database file should be makes the open fail.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        // Choice 1 is quit, so exec rejects after exactly one message and keeps the error text.
        MessageBox::setNextChoice(1); // 退出
        TSplashForm splash;
        QCOMPARE(splash.exec(), int(QDialog::Rejected));
        QVERIFY(!splash.lastError().isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    void splashReportsMissingPostgresDatabase()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server in this run");
        TempDatabase t("postgres");
        Database::close();
        TempDatabase::writeDeployIni(t.appDir(), TempDatabase::postgresSettings("no_such_database_here"));
        MessageBox::setNextChoice(1);
        TSplashForm splash;
        QCOMPARE(splash.exec(), int(QDialog::Rejected));
        // The error names the missing database.
        QVERIFY(splash.lastError().contains("no_such_database_here"));
    }

    // Only a database without any operator asks for a new super user password:
    // one that lost a SuperMan row must not let anyone at the machine set one.
    void onlyEmptyOperatorTableAsksForSuperUser_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("rows"); // name/module of each operator
        // Each engine gets a table holding only super users of other modules and one holding only
        // ordinary operators; neither is empty.
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + " SuperMan of other modules"))
                << e << QStringList{"SuperMan/2", "SuperMan/3", "SuperMan/4", "SuperMan/5"};
            QTest::newRow(qPrintable(e + " ordinary operators only")) << e << QStringList{"alice/1", "bob/2"};
        }
    }
    void onlyEmptyOperatorTableAsksForSuperUser()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, rows);
        TempDatabase t(engine);
        Session::setProgram(ProgramInfo::rollBook());
        for (const QString &row : rows)
            addOperator(t.db(), row.section('/', 0, 0), hashPassword("pw"), row.section('/', 1, 1), "1");
        bool asked = false;
        QTimer watch;
        // Polls on every event-loop pass for a modal setup dialog, notes it and rejects it, so
        // prepareDatabase cannot block on it.
        connect(&watch, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<SuperUserSetupDialog *>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
        watch.start(0);
        // prepareDatabase succeeds without asking and adds no operator.
        QVERIFY(prepareDatabase(nullptr));
        QVERIFY(!asked);
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator").toInt(), int(rows.size()));
    }

    void newDatabaseAsksForSuperUserOnce()
    {
        TempDatabase t("sqlite", false);
        Session::setProgram(ProgramInfo::rollBook());
        // Answers the one expected setup dialog with matching passwords.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<SuperUserSetupDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>("edit_super_pass1")->setText("pw1");
            dialog->findChild<QLineEdit *>("edit_super_pass2")->setText("pw1");
            dialog->findChild<QPushButton *>("btn_ok")->click();
        });
        QVERIFY(prepareDatabase(nullptr));
        QVERIFY(tableExists(t.db(), "pub_operator"));
        // If a second dialog came up, nothing would answer it and the call would block.
        QVERIFY(prepareDatabase(nullptr)); // no second question: nothing is scheduled to answer it
        Tfrm_login login;
        login.show();
        // The new super user is the operator the login window offers.
        QCOMPARE(login.findChild<QComboBox *>("edit_operator")->currentText(), kSuperUser);
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
