#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/SchemaRegistry.h"
#include "frame/Session.h"
#include "frame/SqlConsole.h"
#include "frame/windows/MdiMainWindow.h"
#include "frame/windows/SqlConsoleForm.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

namespace {

// Ends the program's session on the server, as a server restart or a dropped
// network would: the program's connection still looks open.
void endSessionOnServer(const QSqlDatabase &db)
{
    const int pid = scalar(db, "SELECT pg_backend_pid()").toInt();
    testsupport::postgresSuperuser({QString("SELECT pg_terminate_backend(%1, 5000)").arg(pid)});
}

QString failureOf(const QSqlDatabase &db, const QString &sql)
{
    try {
        exec(db, sql);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::clear(); }

    // A lost server connection is told in the office's words, and the program
    // carries on by itself once the server answers again.
    void lostConnectionReconnects()
    {
        TempDatabase t("postgres");
        const QSqlDatabase db = t.db();
        exec(db, "CREATE TABLE t_kept (a int)");
        exec(db, "INSERT INTO t_kept VALUES (1)");

        endSessionOnServer(db);
        QVERIFY2(failureOf(db, "SELECT count(*) FROM t_kept").contains("现已重新连接"),
                 qPrintable(failureOf(db, "SELECT 1")));
        QCOMPARE(scalar(db, "SELECT count(*) FROM t_kept").toInt(), 1);
        QCOMPARE(scalar(db, "SHOW client_min_messages").toString(), QString("warning"));

        // The server does not take the program back yet: every action says so, none hangs.
        const QString name = t.settings().databaseName;
        testsupport::postgresAdmin({"ALTER DATABASE " + name + " ALLOW_CONNECTIONS false"});
        endSessionOnServer(db);
        for (int i = 0; i < 2; ++i) {
            const QString why = failureOf(db, "SELECT count(*) FROM t_kept");
            QVERIFY2(why.startsWith("无法连接数据库服务器"), qPrintable(why));
        }
        {
            // In a transaction too: nothing is left half-done.
            QVERIFY_THROWS_EXCEPTION(DbError, Transaction tx(db));
        }
        testsupport::postgresAdmin({"ALTER DATABASE " + name + " ALLOW_CONNECTIONS true"});
        {
            Transaction tx(db);
            exec(db, "INSERT INTO t_kept VALUES (2)");
            tx.commit();
        }
        QCOMPARE(scalar(db, "SELECT count(*) FROM t_kept").toInt(), 2);

        // The next action of a window shows the message, then works again:
        // the SQL console, whose session is its own.
        Session::setProgram(ProgramInfo::scoreDesk());
        MdiMainWindow main;
        main.show();
        main.openSqlConsole();
        auto *console = main.findChild<TFrmSQLInterface *>();
        const auto run = [&](const QString &sql) {
            console->findChild<QPlainTextEdit *>("Memo1")->setPlainText(sql);
            QTest::mouseClick(console->findChild<QPushButton *>("BitBtn9"), Qt::LeftButton);
        };
        run("select pg_backend_pid()");
        const QString pid = console->findChild<QTableView *>("DBGrid1")->model()->index(0, 0).data().toString();
        testsupport::postgresSuperuser({QString("SELECT pg_terminate_backend(%1, 5000)").arg(pid)});
        run("select count(*) from t_kept");
        QVERIFY2(MessageBox::last().text.contains("现已重新连接"), qPrintable(MessageBox::last().text));
        run("select count(*) from t_kept");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        console->close();
    }

    // A second program saving the same key a moment earlier: the office is told
    // what happened, not only the server's constraint text.
    void duplicateKeyIsExplained_data() { testsupport::addEngineRows(); }
    void duplicateKeyIsExplained()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QString insert = "INSERT INTO pub_operator (operator, pass, module_code) VALUES ('amy', 'x', '1')";
        exec(t.db(), insert);
        const QString why = failureOf(t.db(), insert);
        QVERIFY2(why.startsWith("要保存的数据与已有的记录重复"), qPrintable(why));
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator").toInt(), 1);
    }

    // Every session of the programs reads texts as their SQL is written (a
    // backslash is a backslash: LIKE ... ESCAPE '\' with a typed prefix),
    // also under a login that set standard_conforming_strings off for its
    // sessions, and again after a lost connection is opened anew; so does
    // the SQL console's own session.
    void textsReadAsTheProgramsWriteThem_data()
    {
        QTest::addColumn<bool>("stringsOff");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("standard strings") << false;
        QTest::newRow("backslash escapes") << true;
    }
    void textsReadAsTheProgramsWriteThem()
    {
        QFETCH(bool, stringsOff);
        TempDatabase t("postgres", true, stringsOff ? TempDatabase::Login::StringsOff : TempDatabase::Login::Suite);
        exec(t.db(), "CREATE TABLE t_codes (code varchar(10))");
        exec(t.db(), "INSERT INTO t_codes VALUES ('0_1'), ('011'), ('a\\b')");
        const QString prefix = "SELECT code FROM t_codes WHERE code LIKE ? ESCAPE '\\' ORDER BY code";
        for (const bool lost : {false, true}) {
            if (lost)
                endSessionOnServer(t.db());
            failureOf(t.db(), "SELECT 1"); // tells the loss, and opens the connection anew
            QCOMPARE(column(t.db(), prefix, {likePrefix("0_") + "%"}), QStringList{"0_1"});
            QCOMPARE(column(t.db(), prefix, {likePrefix("a\\") + "%"}), QStringList{"a\\b"});
            QCOMPARE(scalar(t.db(), "SELECT length('\\')").toInt(), 1);
        }
        SqlConsole console(t.db(), false);
        const SqlRun run = console.run("SELECT code FROM t_codes WHERE code LIKE 'a\\\\%' ESCAPE '\\'");
        QCOMPARE(run.rows, QList<QVariantList>{QVariantList{"a\\b"}});
    }

    // A clerk's own session options (PGOPTIONS in his environment, or the
    // options of the service his environment names) still apply to every
    // session of the programs and of the SQL console, again after a lost
    // connection is opened anew; the settings the programs' SQL relies on
    // (backslashes as they are, names found in the programs' schema) win
    // over them.
    void sessionsKeepTheClerksOptions_data()
    {
        QTest::addColumn<bool>("serviceFile");
        QTest::addColumn<QByteArray>("clerk");
        QTest::addColumn<QString>("expected"); // time limits, strings, schema, the session's name
        if (!testsupport::engines().contains("postgres"))
            return;
        const QByteArray limits = "-c statement_timeout=5000 -c lock_timeout=4000 -c standard_conforming_strings=off "
                                  "-c search_path=evil";
        QTest::newRow("PGOPTIONS") << false << limits << "5s 4s on public";
        QTest::newRow("service file") << true << limits << "5s 4s on public";
        // psql takes a backslash at the very end as nothing; it must not join
        // the suite's options to the clerk's last word.
        QTest::newRow("PGOPTIONS ending in a backslash")
            << false << QByteArray("-c lock_timeout=4000 -c application_name=a\\") << "0 4s on public a";
        QTest::newRow("a backslash before a blank")
            << false << QByteArray("-c application_name=a\\ b -c lock_timeout=3000") << "0 3s on public a b";
    }
    void sessionsKeepTheClerksOptions()
    {
        QFETCH(bool, serviceFile);
        QFETCH(QByteArray, clerk);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QByteArray service = QDir(dir.path()).filePath("pg_service.conf").toLocal8Bit();
        const QList<QByteArray> names{"PGOPTIONS", "PGSERVICE", "PGSERVICEFILE"};
        QList<QByteArray> before;
        for (const QByteArray &n : names)
            before << qgetenv(n);
        const auto restore = qScopeGuard([&] {
            for (qsizetype i = 0; i < names.size(); ++i)
                before[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], before[i]);
        });
        if (serviceFile) {
            QFile f(QString::fromLocal8Bit(service));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[office]\noptions=" + clerk + "\n");
            f.close();
            qunsetenv("PGOPTIONS");
            qputenv("PGSERVICEFILE", service);
            qputenv("PGSERVICE", "office");
        } else {
            qunsetenv("PGSERVICE");
            qputenv("PGOPTIONS", clerk);
        }
        TempDatabase t("postgres");
        const auto settings = [](const QSqlDatabase &db) {
            return column(db, "SELECT trim(current_setting('statement_timeout') || ' ' || current_setting('lock_timeout') "
                              "|| ' ' || current_setting('standard_conforming_strings') || ' ' || current_schema() "
                              "|| ' ' || current_setting('application_name'))");
        };
        for (const bool lost : {false, true}) {
            if (lost)
                endSessionOnServer(t.db());
            failureOf(t.db(), "SELECT 1");
            QCOMPARE(settings(t.db()), QStringList{expected});
        }
        SqlConsole console(t.db(), false);
        const SqlRun run = console.run("SELECT current_setting('lock_timeout') || ' ' || "
                                       "current_setting('standard_conforming_strings') || ' ' || current_schema()");
        QCOMPARE(run.rows, QList<QVariantList>{QVariantList{expected.section(u' ', 1, 3)}});
    }

    // Under a login whose search path puts a schema of its own first, the
    // programs make and read their tables in their own schema: an operators'
    // table in that schema is never theirs.
    void programsUseTheirOwnSchema()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        TempDatabase t("postgres", false, TempDatabase::Login::EvilFirst);
        exec(t.db(), "CREATE SCHEMA evil");
        exec(t.db(), "CREATE TABLE evil.pub_operator (operator varchar(20), pass varchar(200), module_code varchar(10))");
        exec(t.db(), "INSERT INTO evil.pub_operator VALUES ('mallory', 'x', '1')");
        createMissingTables(t.db());
        QVERIFY(scalar(t.db(), "SELECT to_regclass('public.pub_operator') IS NOT NULL").toBool());
        QCOMPARE(column(t.db(), "SELECT operator FROM pub_operator"), QStringList());
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM evil.pub_operator").toInt(), 1);
        SqlConsole console(t.db(), false);
        QCOMPARE(console.run("SELECT current_schema()").rows, QList<QVariantList>{QVariantList{"public"}});
    }

    // One statement alone: a text of two is refused whole, on either engine,
    // and neither is run.
    void execOneRefusesTwoStatements_data() { testsupport::addEngineRows(); }
    void execOneRefusesTwoStatements()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        QVERIFY_THROWS_EXCEPTION(DbError, execOne(t.db(), "CREATE TABLE t_one (a int); CREATE TABLE t_two (a int)"));
        QVERIFY(!tableExists(t.db(), "t_one"));
        QVERIFY(!tableExists(t.db(), "t_two"));
    }

    // A name in SQL text is one name whatever it holds: a statement, a
    // schema before a dot, brackets, quotes. The table made is the one named,
    // nothing else runs, and the operators' table is the one it was.
    void namesStayOneName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        const QStringList names{
            "\"x\"(a int);DELETE FROM pub_operator;--\"", "pg_temp.pub_operator", "main.pub_operator",
            "[pub_operator]", "a\"b", "\"", "物理[实验]", "语文",
        };
        for (const QString &engine : testsupport::engines())
            for (const QString &name : names)
                QTest::addRow("%s: %s", qPrintable(engine), qPrintable(name)) << engine << name;
    }
    void namesStayOneName()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        TempDatabase t(engine);
        exec(t.db(), "INSERT INTO pub_operator (operator, pass, module_code) VALUES ('amy', 'x', '1')");
        const QString table = quoteName(name);
        exec(t.db(), "CREATE TABLE " + table + " (" + quoteName(name) + " int)");
        exec(t.db(), "INSERT INTO " + table + " (" + quoteName(name) + ") VALUES (?)", {7});
        QCOMPARE(scalar(t.db(), "SELECT " + quoteName(name) + " FROM " + table).toInt(), 7);
        const QString catalog = t.isPostgres()
                                    ? "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                      "WHERE c.relkind = 'r' AND c.relname = ? AND n.nspname = current_schema()"
                                    : "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?";
        QCOMPARE(scalar(t.db(), catalog, {name}).toInt(), 1);
        if (t.isPostgres())
            QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pg_class WHERE relpersistence = 't'").toInt(), 0);
        exec(t.db(), "DROP TABLE " + table);
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator").toInt(), 1);
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pub_operator WHERE operator = 'amy'").toInt(), 1);
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("letters") << "pub_operator" << true;
        QTest::newRow("chinese") << "语文" << true;
        QTest::newRow("brackets and blanks") << "物理 [实验]" << true;
        QTest::newRow("63 bytes") << QString(21, QChar(0x8BED)) << true;
        QTest::newRow("64 bytes") << QString(21, QChar(0x8BED)) + "a" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("dot") << "pg_temp.pub_operator" << false;
        QTest::newRow("line break") << "a\nb" << false;
        QTest::newRow("nul") << QString("a") + QChar(0) << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QTEST(isPlainName(name), "plain");
    }
};

QTEST_MAIN(DatabaseTest)
#include "tst_database.moc"
