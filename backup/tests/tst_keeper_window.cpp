#include "KeeperFixture.h"

#include "backup/windows/Tfrm_main.h"

#include "frame/FileDialog.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/PasswordHash.h"
#include "frame/ProgramStart.h"
#include "frame/SchemaUpdate.h"
#include "frame/Session.h"
#include "frame/windows/LoginForm.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using frame::FileDialog;
using frame::MessageBox;
using frame::MsgIcon;
using namespace keepertest;
using testsupport::TempDatabase;

namespace {

template <class T> T *control(QWidget &window, const QString &name)
{
    T *w = window.findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

QLineEdit *edit(QWidget &window, const QString &page, const QString &box)
{
    return control<QLineEdit>(window, QString("edit_%1_%2").arg(page, box));
}

void click(QWidget &window, const QString &button)
{
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

// Shows the window as the program does and waits until it has the focus.
void showWindow(backup::Tfrm_main &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class KeeperWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        FileDialog::clear();
    }

    void layoutAndSettings()
    {
        TempDatabase t("sqlite");
        frame::IniFile hallbook(QDir(t.appDir()).filePath("hallbook.ini"));
        hallbook.writeString("DataBase", "DataSource", "(local)");
        hallbook.writeString("DataBase", "DataBaseName", "hall_db");
        backup::Tfrm_main window;
        showWindow(window);
        QCOMPARE(window.windowTitle(), QString("星桥数据备份与恢复工具"));
        QCOMPARE(control<QLabel>(window, "lbl_heading")->text(), QString("数据备份与恢复"));
        auto *pages = control<QTabWidget>(window, "pages");
        QCOMPARE(pages->tabText(0), QString("数据备份"));
        QCOMPARE(pages->tabText(1), QString("数据恢复"));
        QCOMPARE(control<QLabel>(window, "lbl_notice")->text(), QString("注意：请关闭所有数据库连接，否则，恢复将会失败... ..."));
        for (const QString page : {"backup", "restore"}) {
            QCOMPARE(edit(window, page, "server")->text(), QString("(local)"));
            QCOMPARE(edit(window, page, "database")->text(), QString("hall_db"));
            QLineEdit *password = edit(window, page, "password");
            password->setText("pw1");
            QCOMPARE(password->displayText(), QString("***"));
        }
        QVERIFY(!control<QProgressBar>(window, "progress")->isVisible());
        click(window, "btn_restore_close");
        QVERIFY(!window.isVisible());
    }

    // Missing or unusable input is refused before anything is asked or done.
    void refusals_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("backup: no server") << "backup" << "  " << "edu_db" << "x.DAT" << "服务器名称不能为空" << "server";
        QTest::newRow("backup: no file") << "backup" << "(local)" << "edu_db" << " " << "演示数据路径不能为空" << "file";
        QTest::newRow("restore: no server") << "restore" << "" << "edu_db" << "x.DAT" << "服务器名称不能为空" << "server";
        QTest::newRow("restore: no file") << "restore" << "(local)" << "edu_db" << "" << "数据库恢复文件不能为空" << "file";
        QTest::newRow("backup: no database") << "backup" << "(local)" << " " << "x.DAT" << "数据库名称不能为空" << "database";
        QTest::newRow("restore: database name with a path") << "restore" << "(local)" << "../edu_db" << "x.DAT"
                                                            << "数据库名称只能由字母、数字和下划线组成" << "database";
    }
    void refusals()
    {
        QFETCH(QString, page);
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TempDatabase t("sqlite");
        backup::Tfrm_main window;
        showWindow(window);
        control<QTabWidget>(window, "pages")->setCurrentIndex(page == "backup" ? 0 : 1);
        edit(window, page, "server")->setText(server);
        edit(window, page, "database")->setText(database);
        edit(window, page, "file")->setText(file);
        click(window, "btn_" + page);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().caption, QString("提示"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
        QVERIFY2(MessageBox::last().text.startsWith(message), qPrintable(MessageBox::last().text));
        QVERIFY(edit(window, page, focus)->hasFocus());
    }

    void confirmationNo()
    {
        TempDatabase t("sqlite");
        QTemporaryDir dir;
        backup::Tfrm_main window;
        showWindow(window);
        edit(window, "backup", "file")->setText(dir.filePath("edu.DAT"));
        MessageBox::setNextAnswer(QMessageBox::No);
        click(window, "btn_backup");
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, QString("确认要备份数据吗？"));
        QCOMPARE(MessageBox::last().buttons, (QStringList{"Yes", "No"}));
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void browse_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("chosen"); // empty: the dialog is cancelled
        QTest::addColumn<QString>("after");
        QTest::newRow("backup: cancelled, empty box") << "backup" << "" << "" << ".DAT";
        QTest::newRow("backup: cancelled keeps a .DAT name") << "backup" << "/b/x.DAT" << "" << "/b/x.DAT";
        QTest::newRow("backup: other extension") << "backup" << "" << "/b/x.bak" << "/b/x.bak.DAT";
        QTest::newRow("backup: lower case dat") << "backup" << "" << "/b/x.dat" << "/b/x.dat";
        QTest::newRow("restore: any extension") << "restore" << "" << "/b/x.bak" << "/b/x.bak";
        QTest::newRow("restore: cancelled") << "restore" << "/b/y.DAT" << "" << "/b/y.DAT";
    }
    void browse()
    {
        QFETCH(QString, page);
        QFETCH(QString, before);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        TempDatabase t("sqlite");
        backup::Tfrm_main window;
        showWindow(window);
        edit(window, page, "file")->setText(before);
        if (!chosen.isEmpty())
            FileDialog::setNextFileName(chosen);
        click(window, "btn_" + page + "_browse");
        QCOMPARE(edit(window, page, "file")->text(), after);
    }

    // Through the window: backup, change a row, restore; the row is as before.
    void backupAndRestore_data() { testsupport::addEngineRows(); }
    void backupAndRestore()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::Tfrm_main window;
        showWindow(window);
        for (const QString page : {"backup", "restore"}) {
            QCOMPARE(edit(window, page, "database")->text(), t.settings().databaseName);
            edit(window, page, "password")->setText(t.settings().password);
            edit(window, page, "file")->setText(file);
        }

        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(window, "btn_backup");
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).text, QString("确认要备份数据吗？"));
        QCOMPARE(MessageBox::last().text, QString("数据备份完毕！"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);

        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        closeConnection(t);
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        control<QTabWidget>(window, "pages")->setCurrentIndex(1);
        click(window, "btn_restore");
        reopenConnection(t);
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).text, QString("确认要恢复数据吗？"));
        QVERIFY2(MessageBox::last().text == "数据恢复完毕！", qPrintable(MessageBox::last().text));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
    }

    // A backup of each version the programs have written is restored through
    // the window; the first start after it (the tables at start, the schema
    // update at the login) shows no message, ends at the current version and
    // keeps the backup's rows.
    void firstStartAfterRestore_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("version"); // the backed-up database's, "none" for an empty Version table
        for (const QString &engine : testsupport::engines())
            for (const QString version : {"5.00.09", "5.00.10"})
                QTest::addRow("%s: %s", qPrintable(engine), qPrintable(version)) << engine << version;
        // An empty Version table: on SQLite the file is the database as it was,
        // and the ladder's statements fail visibly there as they always did.
        if (testsupport::engines().contains("postgres"))
            QTest::newRow("postgres: no version row") << "postgres" << "none";
    }
    void firstStartAfterRestore()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        TempDatabase t(engine);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        {
            const QSqlDatabase db = t.db();
            frame::SchemaUpdate ladder(db);
            if (version == "5.00.09") {
                for (const QString &sql : ladder.firstStepStatements())
                    frame::exec(db, sql);
            } else {
                ladder.need_update();
                ladder.update_database([](const QString &e, const QString &sql) { QFAIL(qPrintable(e + ": " + sql)); },
                                       [](const QString &v) { QFAIL(qPrintable(v)); });
                if (version == "none")
                    frame::exec(db, "DELETE FROM Version");
            }
            frame::exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('alice', ?, '5', '1')",
                        {frame::hashPassword("pw")});
            frame::exec(db, "INSERT INTO eva_teacher_sumscore (id, course_name, all_score) VALUES ('0001', '语文', 90)");
            frame::exec(db, "INSERT INTO eva_read_sumscore (id, course_name, x1a) VALUES ('0001', '语文', 7)");
            backup::backupDatabase(jobFor(t, file), t.appDir());
            frame::exec(db, "DELETE FROM eva_read_sumscore");
        }

        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        control<QTabWidget>(window, "pages")->setCurrentIndex(1);
        QTest::keyClicks(edit(window, "restore", "password"), t.settings().password);
        QTest::keyClicks(edit(window, "restore", "file"), file);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(window, "btn_restore");
        QVERIFY2(MessageBox::last().text == "数据恢复完毕！", qPrintable(MessageBox::last().text));
        window.close();
        reopenConnection(t);

        // MeritBoard starts on the restored database.
        MessageBox::clear();
        frame::Session::setProgram(frame::ProgramInfo::meritBoard());
        QVERIFY(frame::prepareDatabase(nullptr));
        frame::Tfrm_login login;
        login.show();
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        auto *name = control<QComboBox>(login, "edit_operator");
        name->lineEdit()->selectAll();
        QTest::keyClicks(name, "alice");
        QTest::keyClicks(control<QLineEdit>(login, "edit_pass"), "pw");
        click(login, "BitBtn1");
        QStringList shown;
        for (const frame::ShownMessage &m : MessageBox::shown())
            shown << m.text;
        QCOMPARE(shown, QStringList());
        QCOMPARE(login.result(), int(QDialog::Accepted));
        const QSqlDatabase restored = frame::Database::db();
        QCOMPARE(frame::column(restored, "SELECT Version FROM Version"), QStringList{frame::SchemaUpdate::kCurrent});
        QCOMPARE(frame::scalar(restored, "SELECT x1a FROM VTeacherScore WHERE id = '0001'").toInt(), 7);
    }

    // A failed run shows the reason, and the window is usable again with its normal cursor.
    void failureRestoresWindow_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup into a missing folder") << "backup" << "无法在文件夹";
        QTest::newRow("restore from a foreign file") << "restore" << "不是本系统的数据备份文件";
    }
    void failureRestoresWindow()
    {
        QFETCH(QString, page);
        QFETCH(QString, message);
        TempDatabase t("sqlite");
        QTemporaryDir dir;
        const QString file = page == "backup" ? dir.filePath("no/such/folder/edu.DAT") : dir.filePath("notes.DAT");
        writeFile(dir.filePath("notes.DAT"), "just some notes");
        backup::Tfrm_main window;
        showWindow(window);
        control<QTabWidget>(window, "pages")->setCurrentIndex(page == "backup" ? 0 : 1);
        edit(window, page, "file")->setText(file);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        click(window, "btn_" + page);
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QVERIFY2(MessageBox::last().text.contains(message), qPrintable(MessageBox::last().text));
        for (const QString name : {"pages", "page_backup", "page_restore"})
            QVERIFY2(!control<QWidget>(window, name)->testAttribute(Qt::WA_SetCursor), qPrintable(name));
        QVERIFY(window.isEnabled());
        QVERIFY(!control<QProgressBar>(window, "progress")->isVisible());
        QCOMPARE(filesIn(dir.path()), QStringList{"notes.DAT"});
    }
};

QTEST_MAIN(KeeperWindowTest)
#include "tst_keeper_window.moc"
