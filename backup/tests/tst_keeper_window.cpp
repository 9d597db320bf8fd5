#include "KeeperFixture.h"
#include "KeeperWindowFixture.h"

#include "backup/PostgresBackup.h"
#include "backup/windows/Tfrm_main.h"

#include "frame/FileDialog.h"
#include "frame/IniFile.h"
#include "frame/MessageBox.h"
#include "frame/OperatorLogin.h"
#include "frame/PasswordHash.h"
#include "frame/ProgramStart.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/SqlConsole.h"
#include "frame/Session.h"
#include "frame/windows/LoginForm.h"
#include "frame/windows/SuperUserSetupDialog.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <thread>

#include <iconv.h>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <csignal>
#include <unistd.h>

using frame::FileDialog;
using frame::MessageBox;
using frame::MsgIcon;
using namespace keepertest;
using testsupport::TempDatabase;

namespace {

// A program started on the test's database up to its login by `name`, typed
// and clicked: what it showed on the way, and a last line when the login
// window did not close with the operator logged in.
QStringList startAndLogIn(const frame::ProgramInfo &program, const QString &name, const QString &password)
{
    MessageBox::clear();
    frame::Session::setProgram(program);
    if (!frame::prepareDatabase(nullptr))
        return {"(the start was left)"};
    frame::Tfrm_login login;
    login.show();
    login.activateWindow();
    if (!QTest::qWaitForWindowActive(&login))
        return {"(no login window)"};
    auto *box = control<QComboBox>(login, "edit_operator");
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, name);
    QTest::keyClicks(control<QLineEdit>(login, "edit_pass"), password);
    click(login, "BitBtn1");
    QStringList shown;
    for (const frame::ShownMessage &m : MessageBox::shown())
        shown << m.text;
    if (login.result() != QDialog::Accepted)
        shown << "(not logged in)";
    return shown;
}

// Answers the first start's question for the super user's password.
void setSuperUserPasswordWhenAsked(const QString &password)
{
    QTimer::singleShot(0, [password] {
        auto *dialog = qobject_cast<frame::SuperUserSetupDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edit_super_pass1"), password);
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edit_super_pass2"), password);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_ok"), Qt::LeftButton);
    });
}

// The rows Timetabler keeps in a few of its tables, one text per row.
QStringList timetableRows(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT 'grade ' || grade_name FROM pk_grade "
                             "UNION ALL SELECT 'class ' || grade_name || class_code || ' ' || teacher FROM pk_class "
                             "UNION ALL SELECT 'teacher ' || teacher || ' ' || course FROM pk_teacher ORDER BY 1");
}


// A rollback journal for `file` laid out as SQLite's file format describes
// it: a header of one 512-byte sector announcing no page records, then a
// super-journal record (the lock-byte page's number, the name, its length,
// the sum of its bytes, the journal's magic) naming `named`, as the journal
// of one database of a transaction over several would.
QByteArray journalNaming(const QString &file, const QString &named)
{
    const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    const QByteArray db = readFile(file);
    const quint32 pageSize = quint32(quint8(db.at(16))) << 8 | quint8(db.at(17));
    QByteArray journal = magic + be32(0) + be32(0x2f1c) + be32(quint32(db.size()) / pageSize) + be32(512) + be32(pageSize);
    journal.append(512 - journal.size(), '\0');
    const QByteArray name = QFile::encodeName(named);
    quint32 sum = 0;
    for (const char c : name)
        sum += quint32(qint32(c)); // the bytes as the C char of the machine, signed here
    return journal + be32(0x40000000 / pageSize + 1) + name + be32(quint32(name.size())) + be32(sum) + magic;
}

// Runs a statement; reads a statement's first column.
using Run = std::function<void(const QString &sql)>;
using Column = std::function<QStringList(const QString &sql)>;

// A school's database on the server: an exam's ranking table whose course
// columns have Chinese names, and a table the clerk made in the SQL console
// with a Chinese name, a text default, a check of Chinese words, a collation
// and an index.
void fillSchool(const QSqlDatabase &db, const Run &run)
{
    addOperator(db, "alice", "one");
    run("CREATE TABLE temp_0101_12_35 (stud_status varchar(20), class_code varchar(6), "
        "stud_name varchar(20), grade_place int, pre_3 numeric(6,2) DEFAULT 0, \"语文\" numeric(6,2), "
        "\"数学\" numeric(6,2), all_score numeric(6,2))");
    run("INSERT INTO temp_0101_12_35 (stud_status, class_code, stud_name, grade_place, \"语文\", \"数学\", "
        "all_score) VALUES ('在校', '010101', '张三', 1, 98.5, 99, 197.5)");
    run("CREATE TABLE \"我的表\" (id serial PRIMARY KEY, \"姓名\" varchar(20) NOT NULL, "
        "sex varchar(2) CHECK (sex IN ('男', '女')), note text COLLATE \"C\" DEFAULT '未填')");
    run("CREATE INDEX \"我的索引\" ON \"我的表\" (\"姓名\" COLLATE \"C\" DESC)");
    run("INSERT INTO \"我的表\" (\"姓名\", sex) VALUES ('李四', '男')");
    run("INSERT INTO \"我的表\" (\"姓名\", sex, note) VALUES ('王五', '女', '已填')");
}

void fillSchool(const QSqlDatabase &db)
{
    fillSchool(db, [&](const QString &sql) { frame::exec(db, sql); });
}

// What a backup of that database must bring back: names, types, defaults,
// collations, constraints, indexes and rows.
QStringList school(const Column &column)
{
    return column("SELECT table_name || '.' || column_name || ' ' || data_type || ' ' || "
                  "COALESCE(column_default, '-') || ' ' || COALESCE(collation_name, '-') "
                  "FROM information_schema.columns WHERE table_name IN ('temp_0101_12_35', '我的表') "
                  "ORDER BY table_name, ordinal_position")
           + column("SELECT conname || ' ' || contype::pg_catalog.text FROM pg_constraint "
                    "WHERE conrelid = '\"我的表\"'::regclass ORDER BY conname")
           + column("SELECT indexdef FROM pg_indexes WHERE tablename = '我的表' ORDER BY indexname")
           + column("SELECT stud_name || ':' || \"语文\" || ':' || \"数学\" FROM temp_0101_12_35")
           + column("SELECT \"姓名\" || ':' || sex || ':' || note FROM \"我的表\" ORDER BY id");
}

QStringList school(const QSqlDatabase &db)
{
    return school([&](const QString &sql) { return frame::column(db, sql); });
}

// How the database keeps and sorts its texts.
QStringList databaseKind(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT pg_encoding_to_char(encoding) || ' ' || datcollate || ' ' || datctype || ' ' || "
                             "datlocprovider::text || ' ' || COALESCE(daticulocale, '-') FROM pg_database "
                             "WHERE datname = current_database()");
}

// A session as an old client had with a database that keeps its texts
// unchecked (SQL_ASCII): its statements' texts in GBK, sent as they are, and
// what it reads as the bytes the database holds (in hexadecimal).
class GbkBytesSession {
public:
    explicit GbkBytesSession(const frame::ConnectionSettings &s)
    {
        const QByteArray host = s.host().toUtf8(), port = QByteArray::number(s.port()), user = s.userId.toUtf8(),
                         password = s.password.toUtf8(), name = s.databaseName.toUtf8();
        const char *keywords[] = {"host", "port", "user", "password", "dbname", "client_encoding", nullptr};
        const char *values[] = {host, port, user, password, name, "SQL_ASCII", nullptr};
        m_conn = PQconnectdbParams(keywords, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            qFatal("%s", PQerrorMessage(m_conn));
    }
    ~GbkBytesSession() { PQfinish(m_conn); }

    void run(const QString &sql)
    {
        PGresult *r = PQexec(m_conn, gbk(sql).constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const QByteArray why = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok)
            qFatal("%s: %s", qPrintable(sql), why.constData());
    }
    QStringList column(const QString &sql)
    {
        PGresult *r = PQexec(m_conn, gbk(sql).constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("%s: %s", qPrintable(sql), PQresultErrorMessage(r));
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i)
            out << QByteArray(PQgetvalue(r, i, 0), PQgetlength(r, i, 0)).toHex();
        PQclear(r);
        return out;
    }

private:
    static QByteArray gbk(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        QByteArray out(utf8.size() * 2 + 1, '\0');
        iconv_t to = iconv_open("GBK", "UTF-8");
        char *in = const_cast<char *>(utf8.constData());
        size_t inLeft = size_t(utf8.size()), outLeft = size_t(out.size());
        char *at = out.data();
        if (iconv(to, &in, &inLeft, &at, &outLeft) == size_t(-1))
            qFatal("not GBK: %s", utf8.constData());
        iconv_close(to);
        out.truncate(out.size() - qsizetype(outLeft));
        return out;
    }

    PGconn *m_conn = nullptr;
};

// The encoding a backup's text is in, as its script says.
QString scriptEncoding(const QString &file)
{
    QProcess text;
    text.start(backup::PostgresBackup::findTool("pg_restore"), {"--schema-only", "--file=-", file});
    text.waitForFinished(60000);
    const QRegularExpressionMatch m =
        QRegularExpression("^SET client_encoding = '([A-Z0-9_]+)';$", QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(text.readAllStandardOutput()));
    return m.captured(1);
}

// Dumps the database of `t` as the release before wrote its backups under a
// login whose client encoding was `encoding` (GBK, BIG5, ...): the file's
// texts in that encoding.
void dumpInEncoding(const TempDatabase &t, const QString &path, const QByteArray &encoding = "GBK")
{
    plainDump(t, path, {}, encoding);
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

    // The file dialogs start where the clerk's backups are: in the folder of
    // the last file backed up to or restored from, in this run and in the
    // next ones (a file in the box is proposed itself, as before).
    void fileDialogsStartAtTheLastBackup_data() { testsupport::addEngineRows(); }
    void fileDialogsStartAtTheLastBackup()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QDir place(dir.path());
        QVERIFY(place.mkpath("backups/2024") && place.mkpath("old"));
        const QString backups = place.filePath("backups/2024");
        const QString older = place.filePath("old");
        const auto proposedBy = [](backup::Tfrm_main &window, const QString &page) {
            QTabBar *tabs = control<QTabWidget>(window, "pages")->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page == "backup" ? 0 : 1).center());
            click(window, "btn_" + page + "_browse");
            return FileDialog::lastProposed();
        };
        {
            backup::Tfrm_main window;
            showWindow(window);
            QCOMPARE(proposedBy(window, "restore"), t.appDir()); // nothing backed up yet: the programs' folder
            // A backup into the folder chosen in its dialog.
            FileDialog::setNextFileName(QDir(backups).filePath("edu.DAT"));
            proposedBy(window, "backup");
            QTest::keyClicks(edit(window, "backup", "password"), t.settings().password);
            MessageBox::setNextAnswer(QMessageBox::Yes);
            click(window, "btn_backup");
            QCOMPARE(MessageBox::last().text, QString("数据备份完毕！"));
            QCOMPARE(proposedBy(window, "restore"), backups);
        }
        QVERIFY(QFile::copy(QDir(backups).filePath("edu.DAT"), QDir(older).filePath("edu2023.DAT")));
        {
            backup::Tfrm_main next;
            showWindow(next);
            QCOMPARE(proposedBy(next, "restore"), backups);
            QCOMPARE(proposedBy(next, "backup"), backups);
            closeConnection(t);
            const QString restored = restoreThroughWindow(next, t.settings().password, QDir(older).filePath("edu2023.DAT"));
            reopenConnection(t);
            QCOMPARE(restored, QString("数据恢复完毕！"));
            QCOMPARE(proposedBy(next, "restore"), QDir(older).filePath("edu2023.DAT")); // the box's file
        }
        backup::Tfrm_main third;
        showWindow(third);
        QCOMPARE(proposedBy(third, "restore"), older);
        QCOMPARE(frame::IniFile(QDir(t.appDir()).filePath("LastBackup.ini")).readString("Backup", "LastFolder"), older);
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
    // keeps the backup's rows. So does a backup of today's tables whose
    // version row, or whole version table, was lost: on SQLite the file is the
    // database as it was, and the update skips each change it finds made.
    void firstStartAfterRestore_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("version"); // the backed-up database's; "none": an empty Version table; "no table": none
        for (const QString &engine : testsupport::engines())
            for (const QString version : {"5.00.09", "5.00.10", "none", "no table"})
                QTest::addRow("%s: %s", qPrintable(engine), qPrintable(version)) << engine << version;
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
                if (version == "no table")
                    frame::exec(db, "DROP TABLE Version");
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
        QCOMPARE(restoreThroughWindow(window, t.settings().password, file), QString("数据恢复完毕！"));
        window.close();
        reopenConnection(t);

        // MeritBoard starts on the restored database.
        QCOMPARE(startAndLogIn(frame::ProgramInfo::meritBoard(), "alice", "pw"), QStringList());
        const QSqlDatabase restored = frame::Database::db();
        QCOMPARE(frame::column(restored, "SELECT Version FROM Version"), QStringList{frame::SchemaUpdate::kCurrent});
        QCOMPARE(frame::scalar(restored, "SELECT x1a FROM VTeacherScore WHERE id = '0001'").toInt(), 7);
    }

    // A school that so far uses only Timetabler has every table the programs
    // make at start but no schema version table, which only the login of
    // RollBook, ScoreDesk and MeritBoard makes. Its backup is restored through
    // the window, and RollBook's first start after it, as on the database
    // that was never backed up, brings the version up without a message and
    // keeps Timetabler's rows.
    void timetablerOnlyDatabase_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("restored");
        for (const QString &engine : testsupport::engines()) {
            QTest::addRow("%s: backed up and restored", qPrintable(engine)) << engine << true;
            QTest::addRow("%s: never backed up", qPrintable(engine)) << engine << false;
        }
    }
    void timetablerOnlyDatabase()
    {
        QFETCH(QString, engine);
        QFETCH(bool, restored);
        TempDatabase t(engine, false);
        setSuperUserPasswordWhenAsked("pw");
        frame::Session::setProgram(frame::ProgramInfo::timetabler());
        QVERIFY(frame::prepareDatabase(nullptr));
        QVERIFY(!frame::tableExists(t.db(), "Version"));
        frame::exec(t.db(), "INSERT INTO pk_grade (grade_name) VALUES ('高一')");
        frame::exec(t.db(), "INSERT INTO pk_class (grade_name, class_code, teacher) VALUES ('高一', '01', '王老师')");
        frame::exec(t.db(), "INSERT INTO pk_teacher (grade_name, teacher, course) VALUES ('高一', '王老师', '语文')");
        const QStringList rows = timetableRows(t.db());

        if (restored) {
            QTemporaryDir dir;
            const QString file = dir.filePath("edu.DAT");
            backup::Tfrm_main window;
            showWindow(window);
            QCOMPARE(backupThroughWindow(window, t.settings().password, file), QString("数据备份完毕！"));

            frame::exec(t.db(), "DELETE FROM pk_class");
            frame::exec(t.db(), "UPDATE pk_teacher SET course = '数学'");
            closeConnection(t);
            QCOMPARE(restoreThroughWindow(window, t.settings().password, file), QString("数据恢复完毕！"));
            window.close();
            reopenConnection(t);
            QCOMPARE(timetableRows(frame::Database::db()), rows);
        }

        QCOMPARE(startAndLogIn(frame::ProgramInfo::rollBook(), frame::kSuperUser, "pw"), QStringList());
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(frame::column(db, "SELECT Version FROM Version"), QStringList{frame::SchemaUpdate::kCurrent});
        QCOMPARE(timetableRows(db), rows);
        // The second start finds the current version and has nothing to update.
        QCOMPARE(startAndLogIn(frame::ProgramInfo::rollBook(), frame::kSuperUser, "pw"), QStringList());
        QVERIFY(!frame::SchemaUpdate(db).need_update());
    }

    // A journal beside a backup may end with the name of another file, as the
    // journal of one database of a transaction over several does; SQLite,
    // finding nothing to roll back, deletes that file. The programs never
    // write such a transaction: the restore refuses the backup naming its
    // journal, the file named (beside the database in use, or beside the
    // backup) is as it was, and so is the database.
    void journalNamingAnotherFile_data()
    {
        QTest::addColumn<QString>("where"); // the file the journal names is
        QTest::newRow("beside the database in use") << "program";
        QTest::newRow("beside the backup") << "backup";
        QTest::newRow("not there") << "nowhere";
    }
    void journalNamingAnotherFile()
    {
        QFETCH(QString, where);
        TempDatabase t("sqlite");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("b.DAT");
        backup::backupDatabase(jobFor(t, file), t.appDir());
        const QString named = where == "program" ? QDir(t.appDir()).filePath("LastLogin.ini") : dir.filePath("成绩册.xls");
        const QByteArray content = where == "program" ? QByteArray("[LastLogin]\nName=alice\n")
                                   : where == "backup" ? QByteArray("PK\x03\x04\x14\0\0\0 workbook", 17)
                                                       : QByteArray();
        if (where != "nowhere")
            writeFile(named, content);
        const QByteArray journal = journalNaming(file, named);
        writeFile(file + "-journal", journal);
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        const QStringList before = operators(t.db());

        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        QCOMPARE(readFile(named), content);
        QCOMPARE(QFileInfo::exists(named), where != "nowhere");
        QCOMPARE(readFile(file + "-journal"), journal);
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QVERIFY2(shown.contains(QDir::toNativeSeparators(file + "-journal")) && shown.endsWith("数据库没有任何改动。"),
                 qPrintable(shown));
        QCOMPARE(operators(t.db()), before);
    }

    // Every database the programs and the SQL console make comes back from
    // DbKeeper's own backup, on both engines: today's, the oldest the schema
    // update takes forward (no version table, the columns the update adds not
    // yet there, columns narrower, as older programs made them), and one
    // holding a table an operator made in the console (a key, a unique
    // column, a text default). The first start after it shows no message,
    // and the console's table keeps its rules.
    void everyDatabaseOfTheSuiteComesBack_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("made"); // "today", "oldest" or "console table"
        QTest::addColumn<bool>("stringsOff"); // PostgreSQL under a login whose sessions read backslashes as escapes
        for (const QString &engine : testsupport::engines())
            for (const QString made : {"today", "oldest", "console table"}) {
                QTest::addRow("%s: %s", qPrintable(engine), qPrintable(made)) << engine << made << false;
                if (engine == "postgres")
                    QTest::addRow("%s, backslash escapes: %s", qPrintable(engine), qPrintable(made)) << engine << made << true;
            }
    }
    void everyDatabaseOfTheSuiteComesBack()
    {
        QFETCH(QString, engine);
        QFETCH(QString, made);
        QFETCH(bool, stringsOff);
        TempDatabase t(engine, made == "today" || made == "console table",
                       stringsOff ? TempDatabase::Login::StringsOff : TempDatabase::Login::Suite);
        const QSqlDatabase db = t.db();
        if (made == "oldest") {
            // The narrower columns of older programs.
            const QMap<QString, QMap<QString, QString>> older{
                {"eva_read_score", {{"end1", "numeric(7,3)"}, {"end2", "numeric(7,3)"}}},
                {"xj_student_info", {{"exam_placecode", "varchar(3)"}}}};
            for (frame::TableDef def : frame::SchemaRegistry::tables()) {
                for (frame::ColumnDef &c : def.columns)
                    c.type = older.value(def.name).value(c.name, c.type);
                frame::exec(db, frame::createTableSql(frame::Database::engine(db), def));
                for (const QString &ix : frame::createIndexSql(def))
                    frame::exec(db, ix);
            }
            QVERIFY(!frame::tableExists(db, "Version"));
        } else {
            frame::SchemaUpdate ladder(db);
            ladder.need_update();
            ladder.update_database([](const QString &e, const QString &sql) { QFAIL(qPrintable(e + ": " + sql)); },
                                   [](const QString &v) { QFAIL(qPrintable(v)); });
        }
        if (made == "console table") {
            frame::SqlConsole console(db, false);
            console.run("CREATE TABLE my_list (id INTEGER PRIMARY KEY CHECK (id > 0), note TEXT UNIQUE, "
                        "kind VARCHAR(10) DEFAULT '', made DATE DEFAULT CURRENT_DATE);\n"
                        "CREATE INDEX my_list_kind ON my_list (kind);\n"
                        "INSERT INTO my_list (id, note) VALUES (1, 'first'), (2, 'second')");
        }
        frame::exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('alice', ?, '5', '1')",
                    {frame::hashPassword("pw")});
        frame::exec(db, "INSERT INTO eva_read_score (id, class_code, course_name, x1a, end1) "
                        "VALUES ('0001', '200601', '语文', 60, 6000)");
        frame::exec(db, "INSERT INTO xj_student_info (stud_code, stud_name, exam_placecode) VALUES ('01', '张三', '123')");
        const QString rows = "SELECT 'score ' || id || ' ' || CAST(x1a AS varchar(10)) FROM eva_read_score "
                             "UNION ALL SELECT 'student ' || stud_name || ' ' || exam_placecode FROM xj_student_info "
                             "UNION ALL SELECT 'operator ' || operator FROM pub_operator ORDER BY 1";
        const QStringList original = frame::column(db, rows);

        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::Tfrm_main window;
        showWindow(window);
        QCOMPARE(backupThroughWindow(window, t.settings().password, file), QString("数据备份完毕！"));
        frame::exec(db, "DELETE FROM eva_read_score");
        frame::exec(db, "UPDATE xj_student_info SET stud_name = '李四'");
        if (made == "console table")
            frame::exec(db, "DROP TABLE my_list");

        closeConnection(t);
        QCOMPARE(restoreThroughWindow(window, t.settings().password, file), QString("数据恢复完毕！"));
        window.close();
        reopenConnection(t);
        QCOMPARE(startAndLogIn(frame::ProgramInfo::meritBoard(), "alice", "pw"), QStringList());
        const QSqlDatabase restored = frame::Database::db();
        QCOMPARE(frame::column(restored, rows), original);
        QCOMPARE(frame::column(restored, "SELECT Version FROM Version"), QStringList{frame::SchemaUpdate::kCurrent});
        if (made != "console table")
            return;
        QCOMPARE(frame::column(restored, "SELECT note FROM my_list ORDER BY id"), (QStringList{"first", "second"}));
        frame::exec(restored, "INSERT INTO my_list (id, note) VALUES (3, 'third')");
        QCOMPARE(frame::scalar(restored, "SELECT kind FROM my_list WHERE id = 3").toString(), QString(""));
        QCOMPARE(frame::scalar(restored, "SELECT made FROM my_list WHERE id = 3").toDate(), QDate::currentDate());
        QCOMPARE(frame::column(restored, t.isPostgres() ? "SELECT indexname FROM pg_indexes WHERE indexname = 'my_list_kind'"
                                                        : "SELECT name FROM sqlite_master WHERE name = 'my_list_kind'"),
                 QStringList{"my_list_kind"});
        for (const QString &duplicate : {"INSERT INTO my_list (id, note) VALUES (3, 'fourth')",
                                         "INSERT INTO my_list (id, note) VALUES (4, 'first')",
                                         "INSERT INTO my_list (id, note) VALUES (0, 'zero')"}) {
            QSqlQuery q(restored);
            QVERIFY2(!q.exec(duplicate), qPrintable(duplicate));
        }
    }

    // DbKeeper killed while it copied a backup for a restore left its folder
    // beside the database, holding the whole backup: its next start removes it.
    void startRemovesWhatACutShortRestoreLeft()
    {
        TempDatabase t("sqlite");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::backupDatabase(jobFor(t, file), t.appDir());
        writeFile(file + "-wal", {});
        QCOMPARE(cutShortRestore(jobFor(t, file), t.appDir()).size(), 1);
        backup::Tfrm_main window;
        showWindow(window);
        QCOMPARE(restoreFolders(t.appDir()), QStringList());
    }

    // A backup DbKeeper made comes back as it was, whatever the clerk's
    // desktop sets for the server's client: GBK as the client's encoding in
    // his environment or for his login, options of his own in PGOPTIONS, a
    // login whose search path puts public before the server's catalog (a
    // table named "text" then stands for the type). So does a backup the
    // release before wrote in GBK under such a login. Backed up and restored
    // through the window, as the clerk does.
    void backupComesBackAsMade_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("lastRelease"); // the file written in GBK, as that release did
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("PGCLIENTENCODING=GBK") << "suite" << QByteArray("PGCLIENTENCODING") << QByteArray("GBK") << false;
        QTest::newRow("a login whose client encoding is GBK") << "gbk" << QByteArray() << QByteArray() << false;
        QTest::newRow("PGOPTIONS with settings of the clerk's")
            << "suite" << QByteArray("PGOPTIONS")
            << QByteArray("-c statement_timeout=600000 -c standard_conforming_strings=off -c search_path=pg_catalog")
            << false;
        QTest::newRow("a login whose path puts public before the catalog")
            << "catalog last" << QByteArray() << QByteArray() << false;
        QTest::newRow("a GBK backup of the release before") << "gbk" << QByteArray() << QByteArray() << true;
    }
    void backupComesBackAsMade()
    {
        QFETCH(QString, login);
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, lastRelease);
        const TempDatabase::Login who = login == "gbk"            ? TempDatabase::Login::Gbk
                                        : login == "catalog last" ? TempDatabase::Login::CatalogLast
                                                                  : TempDatabase::Login::Suite;
        QList<std::pair<QByteArray, QByteArray>> settings;
        if (!variable.isEmpty())
            settings.append({variable, value});
        ClerksEnvironment environment(settings);
        TempDatabase t("postgres", true, who);
        fillSchool(t.db());
        if (who == TempDatabase::Login::CatalogLast) {
            frame::exec(t.db(), "CREATE TABLE \"text\" (a int)");
            frame::exec(t.db(), "CREATE TABLE z_list (note pg_catalog.text)");
            frame::exec(t.db(), "INSERT INTO z_list VALUES ('a')");
        }
        const QStringList made = school(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::Tfrm_main window;
        showWindow(window);
        if (lastRelease)
            dumpInEncoding(t, file);
        else
            QCOMPARE(backupThroughWindow(window, t.settings().password, file), QString("数据备份完毕！"));
        // DbKeeper's own backup is UTF-8 whatever the clerk's client encoding.
        QCOMPARE(scriptEncoding(file), lastRelease ? QString("GBK") : QString("UTF8"));
        frame::exec(t.db(), "UPDATE \"我的表\" SET note = 'changed'");
        frame::exec(t.db(), "DROP TABLE temp_0101_12_35");
        closeConnection(t);
        const QString restored = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(restored, QString("数据恢复完毕！"));
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(school(db), made);
        // The default, the check and the numbering work as they did.
        frame::exec(db, "INSERT INTO \"我的表\" (\"姓名\", sex) VALUES ('赵六', '女')");
        QCOMPARE(frame::column(db, "SELECT id || ':' || note FROM \"我的表\" WHERE \"姓名\" = '赵六'"), QStringList{"3:未填"});
        QSqlQuery refused(db);
        QVERIFY(!refused.exec("INSERT INTO \"我的表\" (\"姓名\", sex) VALUES ('钱七', '男女')"));
        if (who == TempDatabase::Login::CatalogLast)
            QCOMPARE(frame::column(db, "SELECT data_type FROM information_schema.columns WHERE table_name = 'z_list'"),
                     QStringList{"text"});
    }

    // A school's database in its own encoding and collation (EUC_CN sorted
    // in Chinese, UTF8 sorted in Chinese by the C library or by ICU, and
    // SQL_ASCII holding GBK written by old clients) is backed up and comes
    // back in that encoding and collation with its texts as they were, byte
    // for byte, under a login the site holds to 200 ms a statement. DbKeeper
    // writes its backup in UTF-8, or the database's own bytes where it keeps
    // them unchecked.
    void backupComesBackInItsOwnEncoding_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("gbkBytes");
        QTest::addColumn<QString>("written"); // the backup's encoding
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("EUC_CN sorted in Chinese")
            << "ENCODING 'EUC_CN' LC_COLLATE 'zh_CN.gb2312' LC_CTYPE 'zh_CN.gb2312' TEMPLATE template0" << false << "UTF8";
        QTest::newRow("UTF8 sorted in Chinese")
            << "ENCODING 'UTF8' LC_COLLATE 'zh_CN.utf8' LC_CTYPE 'zh_CN.utf8' TEMPLATE template0" << false << "UTF8";
        QTest::newRow("UTF8 sorted by ICU")
            << "ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh' TEMPLATE template0" << false << "UTF8";
        QTest::newRow("SQL_ASCII holding GBK")
            << "ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0" << true << "SQL_ASCII";
    }
    void backupComesBackInItsOwnEncoding()
    {
        QFETCH(QString, made);
        QFETCH(bool, gbkBytes);
        QFETCH(QString, written);
        const QStringList limits{"statement_timeout = 200"};
        TempDatabase t("postgres", true, TempDatabase::Login::Limited, made);
        siteLimits(limits, false);
        std::unique_ptr<GbkBytesSession> old;
        Column column = [&](const QString &sql) { return frame::column(t.db(), sql); };
        if (gbkBytes) {
            old = std::make_unique<GbkBytesSession>(t.settings());
            fillSchool(t.db(), [&](const QString &sql) { old->run(sql); });
            column = [&](const QString &sql) { return old->column(sql); };
        } else {
            fillSchool(t.db());
        }
        const QStringList kind = databaseKind(t.db());
        const QStringList before = school(column);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::Tfrm_main window;
        showWindow(window);
        siteLimits(limits, true);
        const QString backedUp = backupThroughWindow(window, t.settings().password, file);
        siteLimits(limits, false);
        QCOMPARE(backedUp, QString("数据备份完毕！"));
        QCOMPARE(scriptEncoding(file), written);
        frame::exec(t.db(), "DROP TABLE temp_0101_12_35");
        old.reset();
        closeConnection(t);
        siteLimits(limits, true);
        const QString restored = restoreThroughWindow(window, t.settings().password, file);
        siteLimits(limits, false);
        reopenConnection(t);
        QCOMPARE(restored, QString("数据恢复完毕！"));
        QCOMPARE(databaseKind(frame::Database::db()), kind);
        if (gbkBytes) {
            old = std::make_unique<GbkBytesSession>(t.settings());
            column = [&](const QString &sql) { return old->column(sql); };
        }
        QCOMPARE(school(column), before);
    }

    // Into a database that keeps its texts unchecked (SQL_ASCII), where old
    // clients wrote GBK, an old backup written under such a client (its
    // script names GBK) goes byte for byte, definitions and rows alike: a
    // table's and a column's name, a default and the rows keep the bytes the
    // file has, as the rows the clients wrote there.
    void oldGbkBackupIntoUncheckedDatabase()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        {
            TempDatabase school("postgres");
            addOperator(school.db(), "alice", "one");
            for (const QString sql : {"CREATE TABLE \"我的表\" (id serial PRIMARY KEY, \"姓名\" varchar(20), note text DEFAULT '未填')",
                                      "INSERT INTO \"我的表\" (\"姓名\") VALUES ('王五')",
                                      "CREATE TABLE temp_0101_12_35 (stud_name varchar(20), \"语文\" numeric(6,2) DEFAULT 0)",
                                      "INSERT INTO temp_0101_12_35 VALUES ('张三', 98.5)"})
                frame::exec(school.db(), sql);
            dumpInEncoding(school, file, "GBK");
        }
        QCOMPARE(scriptEncoding(file), QString("GBK"));
        TempDatabase t("postgres", true, TempDatabase::Login::Suite,
                       "ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
        addOperator(t.db(), "bob", "two");
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(shown, QString("数据恢复完毕！"));
        // What an old client sees, as the bytes the database holds, and the
        // same texts as that client writes them (GBK).
        GbkBytesSession old(t.settings());
        const QStringList held =
            old.column("SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace AND relname = '我的表'")
            + old.column("SELECT attname FROM pg_attribute WHERE attrelid = 'temp_0101_12_35'::regclass AND attnum = 2")
            + old.column("SELECT pg_get_expr(adbin, adrelid) FROM pg_attrdef WHERE adrelid = '\"我的表\"'::regclass "
                         "AND adnum = 3")
            + old.column("SELECT \"姓名\" || ' ' || note FROM \"我的表\"") + old.column("SELECT stud_name FROM temp_0101_12_35");
        QCOMPARE(held, old.column("VALUES ('我的表'), ('语文'), ('''未填''::text'), ('王五 未填'), ('张三')"));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
    }

    // A backup whose texts the encoding of the database it replaces cannot
    // hold (Chinese for a LATIN1 database) is refused, saying which part and
    // which encoding, and the database stays as it was.
    void textsTheDatabaseCannotHoldRefused_data()
    {
        QTest::addColumn<QString>("chinese"); // where the Chinese is
        QTest::addColumn<QString>("part");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("in a row") << "row" << "数据表 my_notes 的数据中";
        QTest::newRow("in a table's name") << "name" << "数据表的定义（名字、默认值或约束）中";
    }
    void textsTheDatabaseCannotHoldRefused()
    {
        QFETCH(QString, chinese);
        QFETCH(QString, part);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        {
            TempDatabase school("postgres");
            addOperator(school.db(), "alice", "one");
            frame::exec(school.db(), chinese == "row" ? "CREATE TABLE my_notes (note text)" : "CREATE TABLE \"我的表\" (note text)");
            frame::exec(school.db(), chinese == "row" ? "INSERT INTO my_notes VALUES ('café'), ('英语')"
                                                      : "INSERT INTO \"我的表\" VALUES ('café')");
            backupDatabase(jobFor(school, file), school.appDir());
        }
        TempDatabase t("postgres", true, TempDatabase::Login::Suite,
                       "ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
        addOperator(t.db(), "bob", "two");
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QVERIFY2(shown.startsWith("数据恢复失败：备份文件中" + part + "有数据库的字符编码 LATIN1 无法保存的文字。"),
                 qPrintable(shown));
        QVERIFY2(shown.contains("数据库没有任何改动"), qPrintable(shown));
        QCOMPARE(operators(frame::Database::db()), QStringList{"bob=two"});
        QCOMPARE(workDatabases(), QStringList());
    }

    // Backups the release before wrote in the client's encoding (BIG5,
    // EUC_JP, GB18030) come back with every name, default and check as the
    // server reads their rows: the letters where the C library's converter
    // and the server's disagree among them.
    void oldBackupsInTheirEncodingComeBackEqual_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QStringList>("made");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("BIG5") << QByteArray("BIG5")
                              << QStringList{"CREATE TABLE \"成績①\" (id serial PRIMARY KEY, \"備註／說明\" text "
                                             "DEFAULT '①號', mark varchar(4) CHECK (mark <> '∼'))",
                                             "INSERT INTO \"成績①\" (mark) VALUES ('甲')",
                                             "CREATE TABLE temp_0101_12_35 (stud_name varchar(20), \"英文／物理\" numeric(6,2))",
                                             "INSERT INTO temp_0101_12_35 VALUES ('張三', 88)"};
        QTest::newRow("EUC_JP") << QByteArray("EUC_JP")
                                << QStringList{"CREATE TABLE \"成績①\" (id serial PRIMARY KEY, note text DEFAULT '①未填')",
                                               "INSERT INTO \"成績①\" DEFAULT VALUES"};
        QTest::newRow("GB18030") << QByteArray("GB18030")
                                 << QStringList{"CREATE TABLE \"成绩龴\" (id serial PRIMARY KEY, note text DEFAULT '未填︙', "
                                                "mark varchar(4) CHECK (mark <> 'ḿ'))",
                                                "INSERT INTO \"成绩龴\" (mark) VALUES ('甲')"};
    }
    void oldBackupsInTheirEncodingComeBackEqual()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QStringList, made);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        for (const QString &sql : made)
            frame::exec(t.db(), sql);
        const auto listing = [](const QSqlDatabase &db) {
            return frame::column(db, "SELECT table_name || '.' || column_name || ' ' || COALESCE(column_default, '-') "
                                     "FROM information_schema.columns WHERE table_schema = 'public' "
                                     "AND (table_name LIKE 'temp\\_%' OR table_name !~ '^[a-z0-9_]+$') ORDER BY 1")
                   + frame::column(db, "SELECT conrelid::regclass::text || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                                       "WHERE contype = 'c' ORDER BY 1");
        };
        const QStringList before = listing(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        dumpInEncoding(t, file, encoding);
        QCOMPARE(scriptEncoding(file), QString::fromLatin1(encoding));
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const QString restored = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(restored, QString("数据恢复完毕！"));
        QCOMPARE(listing(frame::Database::db()), before);
    }

    // A restore while a program is connected to the database is refused at
    // once, before a copy of the file is made (a file whose rows the copy
    // would refuse shows that), in the clerk's words: which database is in
    // use and what to do, none of the server's own text. A program of
    // another login counts as one of DbKeeper's own login does.
    void restoreRefusedAtOnceWhileInUse_data()
    {
        QTest::addColumn<bool>("rowsRefused");
        QTest::addColumn<bool>("otherLogin");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("a sound backup") << false << false;
        QTest::newRow("a backup whose rows the copy refuses") << true << false;
        QTest::newRow("a program of another login") << true << true;
    }
    void restoreRefusedAtOnceWhileInUse()
    {
        QFETCH(bool, rowsRefused);
        QFETCH(bool, otherLogin);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        if (rowsRefused)
            replaceAfter(file, "COPY public.pub_operator (", "level", "lxvel");
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        const QString program = "program_of_another_login";
        if (otherLogin) {
            closeConnection(t);
            const frame::ConnectionSettings other =
                TempDatabase::postgresSettings(t.settings().databaseName, TempDatabase::Login::Other);
            QCOMPARE(frame::Database::open(other, t.appDir(), program), QString());
        }
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        frame::Database::close(program);
        reopenConnection(t);
        QVERIFY2(shown.startsWith("数据恢复失败：数据库 " + t.settings().databaseName + " 正被其他程序使用"), qPrintable(shown));
        QVERIFY2(shown.contains("请先在各台电脑上退出"), qPrintable(shown));
        QVERIFY2(!shown.contains("ERROR") && !shown.contains("错误") && !shown.contains("DETAIL"), qPrintable(shown));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=changed"});
        QCOMPARE(workDatabases(), QStringList());
    }

    // A site may hold its logins to short statements and short idle
    // transactions, for the programs' sake: DbKeeper's restore still runs
    // through, whether the limits are the login's own or the clerk's
    // environment's (the programs keep them).
    void restoreUnderTheSitesTimeLimits_data()
    {
        QTest::addColumn<bool>("ofTheLogin");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("ALTER ROLE ... SET") << true;
        QTest::newRow("PGOPTIONS") << false;
    }
    void restoreUnderTheSitesTimeLimits()
    {
        QFETCH(bool, ofTheLogin);
        const QStringList limits{"statement_timeout = 1", "lock_timeout = 1", "idle_in_transaction_session_timeout = 1",
                                 "idle_session_timeout = 1"};
        const auto setLimits = [&](bool on) { siteLimits(limits, on); };
        TempDatabase t("postgres", true, TempDatabase::Login::Limited);
        setLimits(false);
        addOperator(t.db(), "alice", "one");
        // Enough rows that copying them takes longer than the limit.
        frame::exec(t.db(), "CREATE TABLE my_notes (id serial PRIMARY KEY, note text)");
        frame::exec(t.db(), "INSERT INTO my_notes (note) SELECT 'note ' || g FROM generate_series(1, 50000) g");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backup::Tfrm_main window;
        showWindow(window);
        QCOMPARE(backupThroughWindow(window, t.settings().password, file), QString("数据备份完毕！"));
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        closeConnection(t);
        QString restored;
        {
            QList<std::pair<QByteArray, QByteArray>> environment;
            if (ofTheLogin)
                setLimits(true);
            else
                environment.append({QByteArray("PGOPTIONS"), QByteArray("-c statement_timeout=1 -c lock_timeout=1 "
                                                 "-c idle_in_transaction_session_timeout=1 -c idle_session_timeout=1")});
            ClerksEnvironment clerk(environment);
            restored = restoreThroughWindow(window, t.settings().password, file);
        }
        setLimits(false);
        reopenConnection(t);
        QCOMPARE(restored, QString("数据恢复完毕！"));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
        QCOMPARE(frame::scalar(frame::Database::db(), "SELECT count(*) FROM my_notes").toInt(), 50000);
    }

    // The login takes at most 15 seconds, however the server answers: one
    // that takes the connection and never says a word, and one that begins
    // an answer and then sends a byte of it every 50 ms, are given up after
    // 15 seconds, and the clerk is told so.
    void loginGivenUpAfterFifteenSeconds_data()
    {
        QTest::addColumn<bool>("trickling");
        QTest::newRow("a server that never answers") << false;
        QTest::newRow("a server that answers a byte every 50 ms") << true;
    }
    void loginGivenUpAfterFifteenSeconds()
    {
        QFETCH(bool, trickling);
        // The client library's first words go straight to the login, so that
        // the bytes sent are read as the server's answer to it.
        ClerksEnvironment plain({{"PGSSLMODE", "disable"}, {"PGGSSENCMODE", "disable"}});
        const LoopbackListener server;
        std::atomic<int> taken = -1;
        // The server, beside the window: an error message announced 20,000
        // bytes long, sent a byte every 50 ms; a client that would wait for
        // ever is let go after 45 s, so that the test ends.
        QByteArray answer("E\x00\x00\x4e\x20", 5);
        answer += QByteArray(20000, 'x');
        std::atomic<qsizetype> sent = 0;
        std::atomic<bool> done = false;
        std::thread serve([&] {
            QElapsedTimer running;
            running.start();
            while (!done && running.elapsed() < 45000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (taken < 0)
                    taken = ::accept4(server.fd(), nullptr, nullptr, SOCK_CLOEXEC);
                if (taken >= 0 && trickling && sent < answer.size() && ::send(taken, answer.constData() + sent, 1, MSG_NOSIGNAL) == 1)
                    ++sent;
            }
            if (taken >= 0)
                ::close(taken);
            taken = -2;
        });
        const auto stop = qScopeGuard([&] {
            done = true;
            serve.join();
        });
        backup::Tfrm_main window;
        showWindow(window);
        edit(window, "backup", "server")->setText(server.server());
        edit(window, "backup", "database")->setText("edu_db");
        QTemporaryDir dir;
        QElapsedTimer running;
        running.start();
        const QString shown = backupThroughWindow(window, "secret", dir.filePath("edu.DAT"));
        const qint64 took = running.elapsed();
        QVERIFY2(shown.contains("在 15 秒内没有应答"), qPrintable(shown));
        QVERIFY2(took >= 14000 && took < 40000, qPrintable(QString::number(took)));
        QVERIFY(!trickling || sent > 100);
    }

    // The window stays alive while the server is waited for, and says that
    // it waits: a server that takes the connection and never answers (here
    // one that hangs up once the clerk has seen the window waiting).
    void windowAliveWhileTheServerIsWaitedFor()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        // A server that takes connections and never says a word.
        const LoopbackListener silent;
        backup::Tfrm_main window;
        showWindow(window);
        edit(window, "restore", "server")->setText(silent.server());
        QString seen;
        QTimer look;
        look.setInterval(300);
        connect(&look, &QTimer::timeout, [&] {
            const int taken = ::accept4(silent.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (taken < 0)
                return;
            if (seen.isEmpty())
                seen = control<QLabel>(window, "lbl_progress")->text();
            ::close(taken);
        });
        look.start();
        const QString shown = restoreThroughWindow(window, "secret", file);
        QVERIFY2(seen.startsWith("正在连接数据库服务器"), qPrintable(seen));
        QVERIFY2(shown.startsWith("无法连接数据库服务器："), qPrintable(shown));
        QCOMPARE(operators(t.db()), QStringList{"alice=one"});
    }

    // A password left empty or mistyped is told as such, naming the login,
    // on either page; no client program's English.
    void passwordMissingOrWrong_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        if (!testsupport::engines().contains("postgres"))
            return;
        for (const QString page : {"backup", "restore"}) {
            const QString failed = page == "backup" ? "数据备份失败：" : "无法连接数据库服务器：";
            QTest::addRow("%s: empty", qPrintable(page)) << page << "" << failed + "没有填写登录名 %1 的密码";
            QTest::addRow("%s: wrong", qPrintable(page)) << page << "wrong" << failed + "登录名 %1 的密码不正确";
        }
    }
    void passwordMissingOrWrong()
    {
        QFETCH(QString, page);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ClerksEnvironment environment(QList<std::pair<QByteArray, QByteArray>>{{"PGPASSFILE", "/nonexistent"}});
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        const QString target = page == "backup" ? dir.filePath("new.DAT") : file;
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        const QString shown = page == "backup" ? backupThroughWindow(window, password, target)
                                               : restoreThroughWindow(window, password, target);
        reopenConnection(t);
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QVERIFY2(shown.startsWith(message.arg(t.settings().userId)), qPrintable(shown));
        QVERIFY2(!shown.contains("fe_sendauth") && !shown.contains("authentication"), qPrintable(shown));
        QCOMPARE(filesIn(dir.path()), QStringList{"edu.DAT"});
        QCOMPARE(operators(t.db()), QStringList{"alice=one"});
    }

    // A sound backup of the other kind of database is called so, not a file
    // that is no backup: the clerk hears which kind it is and which this
    // restore takes, and nothing changes. He is sent to restore it into the
    // embedded database only where this computer's programs use that one.
    void backupOfTheOtherKind_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inUse");            // a program is connected to the database restored
        QTest::addColumn<bool>("programsEmbedded"); // this computer's programs use the embedded database
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("a SQLite backup for the server")
            << "postgres" << "所选文件是嵌入式 SQLite 数据库的备份" << false << false;
        QTest::newRow("a SQLite backup for the server, the programs embedded")
            << "postgres" << "所选文件是嵌入式 SQLite 数据库的备份" << false << true;
        QTest::newRow("a server's backup for SQLite") << "sqlite" << "所选文件是 PostgreSQL 数据库服务器上的数据库的备份" << false << true;
        // Told before the server is asked anything: the clerk need not close
        // every program of the school to hear the file cannot be used.
        QTest::newRow("a SQLite backup for the server while it is in use")
            << "postgres" << "所选文件是嵌入式 SQLite 数据库的备份" << true << false;
    }
    void backupOfTheOtherKind()
    {
        QFETCH(QString, engine);
        QFETCH(QString, message);
        QFETCH(bool, inUse);
        QFETCH(bool, programsEmbedded);
        QTemporaryDir dir;
        const QString file = dir.filePath("other.DAT");
        {
            TempDatabase other(engine == "postgres" ? "sqlite" : "postgres");
            addOperator(other.db(), "bob", "two");
            backupDatabase(jobFor(other, file), other.appDir());
        }
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        if (!inUse)
            closeConnection(t);
        if (engine == "postgres" && programsEmbedded) {
            // The programs here use the embedded database; the clerk typed the server's name.
            frame::ConnectionSettings embedded = t.settings();
            embedded.dataSource = "(local)";
            TempDatabase::writeDeployIni(t.appDir(), embedded);
        }
        backup::Tfrm_main window;
        showWindow(window);
        edit(window, "restore", "server")->setText(t.settings().dataSource);
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        QVERIFY2(!shown.contains("不是本系统的数据备份文件"), qPrintable(shown));
        QVERIFY2(shown.contains("数据库没有任何改动"), qPrintable(shown));
        if (engine == "postgres") {
            QCOMPARE(shown.contains("(local)"), programsEmbedded);
            QCOMPARE(shown.contains("这台电脑上的程序使用的是数据库服务器上的数据库"), !programsEmbedded);
        }
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=one"});
    }

    // A pg_restore ended from outside while it reads the backup for a
    // restore is told as the restore stopped, the file not blamed, and the
    // database stays as it was.
    void restoreStoppedWhenItsReaderIsKilled()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "CREATE TABLE my_notes (id int PRIMARY KEY, note text)");
        frame::exec(t.db(), "INSERT INTO my_notes SELECT g, 'note ' || g FROM generate_series(1, 200000) g");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        auto *label = control<QLabel>(window, "lbl_progress");
        int killed = 0;
        WhenPainted look(label, [&] {
            if (killed || !label->text().startsWith("正在复制数据"))
                return;
            // The restore's own pg_restore, among this program's children.
            for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
                const QList<QByteArray> stat = readFile("/proc/" + pid + "/stat").split(' ');
                if (stat.size() > 3 && stat[1] == "(pg_restore)" && stat[3].toLongLong() == ::getpid()
                    && ::kill(pid.toInt(), SIGKILL) == 0)
                    ++killed;
            }
        });
        const QString shown = restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(killed, 1);
        QVERIFY2(shown.contains("pg_restore 程序在运行中被中止"), qPrintable(shown));
        QVERIFY2(!shown.contains("已损坏"), qPrintable(shown));
        QVERIFY2(shown.contains("数据库没有任何改动"), qPrintable(shown));
        QCOMPARE(operators(frame::Database::db()), QStringList{"alice=changed"});
    }

    // While a run lasts, words beside the bar say in readable words (not
    // greyed as a disabled control) which stage it is at and how far it has
    // got, on both engines, and the buttons stay where the clerk saw them.
    void progressInWordsButtonsStill_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("stages"); // in the order they are shown
        QTest::addColumn<QString>("measure");    // words of how far, in one of the texts (a pattern)
        for (const QString &engine : testsupport::engines()) {
            const QStringList restore = engine == "sqlite"
                ? QStringList{"正在检查数据备份文件", "正在复制数据"}
                : QStringList{"正在连接数据库服务器", "正在检查数据备份文件", "正在建立数据表", "正在复制数据",
                              "正在建立主键、外键和索引", "正在以恢复的数据替换原有数据"};
            QTest::addRow("%s: backup", qPrintable(engine))
                << engine << "backup"
                << (engine == "sqlite" ? QStringList{"正在备份数据"} : QStringList{"正在连接数据库服务器", "正在备份数据"})
                << (engine == "sqlite" ? "^正在备份数据：已写入 [0-9.]+ [KM]B，共 " : "");
            QTest::addRow("%s: restore", qPrintable(engine))
                << engine << "restore" << restore << (engine == "sqlite" ? "^正在复制数据：已读 [0-9.]+ [KM]B，共 "
                                                         : "^正在复制数据：已复制 [0-9,]+ 行，已读 [0-9.]+ [KM]B，共 ");
        }
    }
    void progressInWordsButtonsStill()
    {
        QFETCH(QString, engine);
        QFETCH(QString, page);
        QFETCH(QStringList, stages);
        QFETCH(QString, measure);
        TempDatabase t(engine);
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "CREATE TABLE my_notes (id INTEGER PRIMARY KEY, note TEXT)");
        frame::exec(t.db(), "CREATE INDEX my_notes_note ON my_notes (note)");
        frame::exec(t.db(), "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 20000) "
                            "INSERT INTO my_notes SELECT n, 'note ' || n FROM g");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        closeConnection(t);
        backup::Tfrm_main window;
        showWindow(window);
        auto *button = control<QPushButton>(window, "btn_" + page);
        const auto where = [&] { return button->mapTo(&window, QPoint()); };
        if (page == "restore")
            control<QTabWidget>(window, "pages")->setCurrentIndex(1);
        window.layout()->activate();
        const QPoint before = where();
        auto *label = control<QLabel>(window, "lbl_progress");
        QStringList texts;
        bool greyed = false;
        QPoint during = before;
        WhenPainted look(label, [&] {
            if (!label->isVisible())
                return;
            if (texts.isEmpty() || texts.last() != label->text())
                texts << label->text();
            greyed = greyed || !label->isEnabled();
            window.layout()->activate();
            if (where() != before)
                during = where();
        });
        const QString shown = page == "backup" ? backupThroughWindow(window, t.settings().password, dir.filePath("new.DAT"))
                                               : restoreThroughWindow(window, t.settings().password, file);
        reopenConnection(t);
        QCOMPARE(shown, page == "backup" ? QString("数据备份完毕！") : QString("数据恢复完毕！"));
        QStringList seen;
        for (const QString &text : texts) {
            const QString stage = text.section(u'：', 0, 0).section(u'，', 0, 0);
            if (seen.isEmpty() || seen.last() != stage)
                seen << stage;
        }
        QCOMPARE(seen, stages);
        if (!measure.isEmpty())
            QVERIFY2(std::any_of(texts.begin(), texts.end(),
                                 [&](const QString &x) { return QRegularExpression(measure).match(x).hasMatch(); }),
                     qPrintable(texts.join(" | ")));
        QVERIFY(!greyed);
        QCOMPARE(during, before);
        window.layout()->activate();
        QCOMPARE(where(), before);
        QVERIFY(!label->isVisible());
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
        // Only a file that was backed up to or restored from is remembered.
        QVERIFY(!QFile::exists(QDir(t.appDir()).filePath("LastBackup.ini")));
    }
};

QTEST_MAIN(KeeperWindowTest)
#include "tst_keeper_window.moc"
