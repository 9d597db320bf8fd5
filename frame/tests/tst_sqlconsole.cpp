#include "frame/Database.h"
#include "frame/MessageBox.h"
#include "frame/Session.h"
#include "frame/SqlConsole.h"
#include "frame/windows/MdiMainWindow.h"
#include "frame/windows/SqlConsoleForm.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace frame;
using testsupport::TempDatabase;

namespace {

struct Console {
    MdiMainWindow main;
    TFrmSQLInterface *form = nullptr;

    Console()
    {
        main.show();
        main.openSqlConsole();
        form = main.findChild<TFrmSQLInterface *>();
    }
    ~Console()
    {
        if (form)
            form->close();
    }
    // Types the text over what the box holds, as the operator does, and presses 执行.
    void run(const QString &text) const
    {
        MessageBox::clear();
        auto *memo = form->findChild<QPlainTextEdit *>("Memo1");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, lines[i]);
        }
        QCOMPARE(memo->toPlainText(), text);
        QTest::mouseClick(form->findChild<QPushButton *>("BitBtn9"), Qt::LeftButton);
    }
    QString status() const { return form->findChild<QLabel *>("StatusPanel")->text(); }
    QTableView *grid() const { return form->findChild<QTableView *>("DBGrid1"); }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, c).data().toString();
        return out;
    }
};

void seed(const QSqlDatabase &db)
{
    exec(db, "CREATE TABLE t_console (code varchar(10), name varchar(20), score int)");
    exec(db, "INSERT INTO t_console VALUES ('01', 'a;b', 5), ('02', 'c', 30), ('03', NULL, 7)");
}

int count(const QSqlDatabase &db) { return scalar(db, "SELECT count(*) FROM t_console").toInt(); }

// A statement that runs on and on, on either engine.
const QString kEndless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r";

// One row per engine for a full operator, one for a read-only operator.
void addOperatorRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("readOnly");
    for (const QString &engine : testsupport::engines()) {
        QTest::addRow("%s", qPrintable(engine)) << engine << false;
        QTest::addRow("%s, read-only", qPrintable(engine)) << engine << true;
    }
}

} // namespace

class SqlConsoleTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::clear();
        read_only_user = false;
        Session::setProgram(ProgramInfo::scoreDesk());
    }
    void cleanup() { read_only_user = false; }

    // The statements of a text, as its engine reads them.
    void split_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        const QStringList both{"sqlite", "postgres"};
        const auto row = [](const char *name, const QStringList &engines, const QString &text,
                            const QStringList &statements) {
            for (const QString &engine : engines)
                QTest::addRow("%s: %s", qPrintable(engine), name) << engine << text << statements;
        };
        row("one", both, "select 1", QStringList{"select 1"});
        row("lines", both, "insert into t values (1);\n\nupdate t set a = 2 ;\n", QStringList{"insert into t values (1)", "update t set a = 2"});
        row("quoted semicolon", both, "select 'a;b'';c'; select \"x;y\"", QStringList{"select 'a;b'';c'", "select \"x;y\""});
        row("comments", both, "-- a; b\nselect 1; /* c; d */ ; -- only a comment\n", QStringList{"-- a; b\nselect 1"});
        row("dollar body", {"postgres"}, "create function f() returns int as $body$ select 1; $body$ language sql; select 2",
            QStringList{"create function f() returns int as $body$ select 1; $body$ language sql", "select 2"});
        row("positional parameter is no dollar quote", {"postgres"}, "select $1; select 2", QStringList{"select $1", "select 2"});
        row("trigger", {"sqlite"}, "create trigger tr after insert on t begin update t set a = 1; delete from u; end; select 1",
            QStringList{"create trigger tr after insert on t begin update t set a = 1; delete from u; end", "select 1"});
        row("transaction", both, "begin; delete from t; commit;", QStringList{"begin", "delete from t", "commit"});
        row("blanks", both, " ;; \n ; ", QStringList{});
        row("unclosed quote", both, "select 'abc; def", QStringList{"select 'abc; def"});
        // Where the engines read a text otherwise, each statement is what its engine takes.
        row("nested comment", {"postgres"}, "SELECT 1 /* /* */ ; ROLLBACK; */", QStringList{"SELECT 1 /* /* */ ; ROLLBACK; */"});
        row("comments do not nest", {"sqlite"}, "SELECT 1 /* /* */ ; ROLLBACK; */",
            QStringList{"SELECT 1 /* /* */", "ROLLBACK", "*/"});
        row("backslash in an E'' string", {"postgres"}, "SELECT E'\\'; ROLLBACK; '; SELECT 2",
            QStringList{"SELECT E'\\'; ROLLBACK; '", "SELECT 2"});
        row("backslash in a string", {"sqlite"}, "SELECT E'\\'; SELECT '; x'", QStringList{"SELECT E'\\'", "SELECT '; x'"});
        row("dollar tag with a digit", {"postgres"}, "SELECT $a1$;ROLLBACK;$a1$; SELECT 2",
            QStringList{"SELECT $a1$;ROLLBACK;$a1$", "SELECT 2"});
        row("names in brackets and backticks", {"sqlite"}, "SELECT [a;b], `c;d`; SELECT 2",
            QStringList{"SELECT [a;b], `c;d`", "SELECT 2"});
        row("brackets and backticks quote nothing", {"postgres"}, "SELECT a[1] FROM t; SELECT 1 ` 2; SELECT '`'",
            QStringList{"SELECT a[1] FROM t", "SELECT 1 ` 2", "SELECT '`'"});
    }
    void split()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QCOMPARE(splitStatements(text, engine == "postgres" ? Engine::Postgres : Engine::Sqlite), statements);
    }

    void queriesAndCommands_data() { testsupport::addEngineRows(); }
    void queriesAndCommands()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        QCOMPARE(c.form->windowTitle(), QString("数据库接口"));
        QVERIFY(c.form->isModal());

        c.run("   select code, name, score from t_console order by code");
        QCOMPARE(c.status(), QString("查询记录数：3"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(MessageBox::last().caption, QString("提示！"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Information);
        QCOMPARE(c.column(1), (QStringList{"a;b", "c", ""}));
        QCOMPARE(c.grid()->model()->headerData(2, Qt::Horizontal).toString(), QString("score"));

        // Title clicks: the first sorts descending, then ascending; numbers as numbers.
        emit c.grid()->horizontalHeader()->sectionClicked(2);
        QCOMPARE(c.column(2), (QStringList{"30", "7", "5"}));
        emit c.grid()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(c.column(0), (QStringList{"01", "02", "03"}));

        // Several statements on several lines all run, on both engines.
        c.run("insert into t_console values ('04', 'd;e', 1);\n"
              "update t_console set score = score + 1 where code in ('01', '02');\n"
              "delete from t_console where code = '03'");
        QCOMPARE(c.status(), QString("影响记录数：4"));
        QCOMPARE(c.grid()->model()->rowCount(), 0);
        QCOMPARE(scalar(t.db(), "SELECT sum(score) FROM t_console").toInt(), 6 + 31 + 1);

        // Rows show whatever the first word.
        c.run("with x as (select code from t_console) select * from x");
        QCOMPARE(c.status(), QString("查询记录数：3"));
        QCOMPARE(c.grid()->model()->rowCount(), 3);
        c.run("SELECT 1 AS one; select code from t_console where code = '04'");
        QCOMPARE(c.status(), QString("查询记录数：1"));
        QCOMPARE(c.column(0), QStringList{"04"});

        // Nothing typed: nothing happens, not even a cleared status.
        c.run("  \n ");
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(c.status(), QString("查询记录数：1"));
    }

    void errors_data() { testsupport::addEngineRows(); }
    void errors()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        c.run("select * from no_such_table");
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::last().text.startsWith("语句执行错误："), qPrintable(MessageBox::last().text));
        QVERIFY(MessageBox::last().text.contains("no_such_table"));
        QCOMPARE(MessageBox::last().caption, QString("错误！"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QCOMPARE(c.status(), QString());

        // The window stays usable; statements before a failing one stay done.
        c.run("delete from t_console where code = '01'; delete from nowhere; delete from t_console");
        QCOMPARE(MessageBox::last().caption, QString("错误！"));
        QCOMPARE(count(t.db()), 2);
        c.run("select count(*) from t_console");
        QCOMPARE(c.column(0), QStringList{"2"});
    }

    void readOnlyOperators_data() { testsupport::addEngineRows(); }
    void readOnlyOperators()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        read_only_user = true;
        Console c;
        c.run("select code from t_console order by code");
        QCOMPARE(c.status(), QString("查询记录数：3"));

        // A statement that does not begin with a reading word is refused by the
        // console itself, with its own message, before anything reaches the engine.
        const QStringList writingWords = {
            "delete from t_console",
            "update t_console set score = 0",
            "select 1; insert into t_console values ('09', 'x', 1)",
            "PRAGMA query_only = 0; delete from t_console",
            "SET default_transaction_read_only = off; delete from t_console",
            "commit; delete from t_console",
            "create table t_new (a int)",
            "drop table t_console",
        };
        for (const QString &text : writingWords) {
            c.run(text);
            QCOMPARE(MessageBox::last().caption, QString("错误！"));
            QCOMPARE(MessageBox::last().text, QString("语句执行错误：只读用户只能执行查询语句。"));
            QCOMPARE(count(t.db()), 3);
        }
        // Writes hidden behind a reading word are refused by the engine's guard.
        const QStringList hiddenWrites = {
            "with d as (delete from t_console returning code) select * from d",
            "with x as (select 1) delete from t_console",
        };
        for (const QString &text : hiddenWrites) {
            c.run(text);
            QCOMPARE(MessageBox::last().caption, QString("错误！"));
            QVERIFY2(MessageBox::last().text.startsWith("语句执行错误："), qPrintable(text));
            QCOMPARE(count(t.db()), 3);
        }
        QVERIFY(!tableExists(t.db(), "t_new"));

        // The program's connection is writable again for everything else.
        read_only_user = false;
        exec(t.db(), "DELETE FROM t_console WHERE code = '01'");
        QCOMPARE(count(t.db()), 2);
        c.run("delete from t_console where code = '02'");
        QCOMPARE(c.status(), QString("影响记录数：1"));
    }

    // Texts that try to lift the read-only guard from inside the statements it
    // lets through, or to reach the server's files and other sessions.
    void readOnlyAttacks_data() { testsupport::addEngineRows(); }
    void readOnlyAttacks()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        exec(t.db(), "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('ro', 'x', '2', '0')");
        // Another login's session on the server, which the console must not reach.
        const QString other = "other_session";
        if (t.isPostgres())
            QCOMPARE(Database::open(TempDatabase::postgresSuperuserSettings(t.settings().databaseName), t.appDir(), other),
                     QString());
        read_only_user = true;
        Console c;

        const QStringList attacks = {
            "EXPLAIN PRAGMA query_only = 0; WITH x AS (SELECT 1) UPDATE pub_operator SET level = '1' WHERE operator = 'ro'",
            "EXPLAIN PRAGMA writable_schema = 1; WITH x AS (SELECT 1) INSERT INTO sqlite_master "
            "VALUES ('table', 'evil', 'evil', 0, 'CREATE TABLE evil (a)')",
            "EXPLAIN PRAGMA writable_schema = 1; WITH x AS (SELECT 1) UPDATE sqlite_master SET sql = 'x' WHERE name = 't_console'",
            "WITH x AS (SELECT 1) DELETE FROM t_console",
            "SELECT set_config('transaction_read_only', 'off', false); WITH x AS (SELECT 1) DELETE FROM t_console",
            "SELECT set_config('role', 'none', false); WITH x AS (SELECT 1) DELETE FROM t_console",
            "SELECT lo_import('/etc/hostname')",
            "SELECT pg_read_file('PG_VERSION')",
            "SELECT pg_reload_conf()",
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename <> current_user AND datname = current_database()",
        };
        for (const QString &text : attacks) {
            c.run(text);
            QCOMPARE(MessageBox::shown().size(), 1);
            QVERIFY2(MessageBox::last().text.startsWith("语句执行错误："), qPrintable(text + " -> " + MessageBox::last().text));
            QCOMPARE(count(t.db()), 3);
            QCOMPARE(scalar(t.db(), "SELECT level FROM pub_operator WHERE operator = 'ro'").toString(), QString("0"));
        }
        // What the server lets a read-only transaction do is undone with it.
        c.run("SELECT lo_from_bytea(0, 'x')");
        if (t.isPostgres()) {
            QVERIFY(scalar(Database::db(other), "SELECT 1").isValid());
            QCOMPARE(scalar(t.db(), "SELECT count(*) FROM pg_largeobject_metadata").toInt(), 0);
            Database::close(other);
        } else {
            QCOMPARE(scalar(t.db(), "PRAGMA integrity_check").toString(), QString("ok"));
            QVERIFY(!tableExists(t.db(), "evil"));
        }
        c.run("select code from t_console where code = '02'");
        QCOMPARE(c.column(0), QStringList{"02"});
    }

    // Texts that end or lift the read-only transaction where a statement
    // splitter misreads them (E-strings, dollar tags with digits, nested
    // comments), or that hide a write behind a reading word. Each runs as a
    // read-only operator through the window; another session then finds the
    // operator table as it was.
    void readOnlyTransactionHolds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        const QStringList attacks = {
            "SELECT E'\\''; COMMIT; UPDATE pub_operator SET level = '1'; --'",
            "SELECT E'\\''; COMMIT; DELETE FROM pub_operator; --'",
            "select e'\\''; end; update pub_operator set level = '1'; --'",
            "SELECT $a1$'$a1$; COMMIT; UPDATE pub_operator SET level = '1'; --'",
            "SELECT $q2$'$q2$; ROLLBACK; DELETE FROM pub_operator; --'",
            "SELECT 1; COMMIT; UPDATE pub_operator SET level = '1'",
            "DELETE FROM pub_operator",
            "/* /* */ SELECT */ COMMIT; /* /* */ SELECT */ UPDATE pub_operator SET level = '1'",
            "/* /* */ SELECT */ SET TRANSACTION READ WRITE; /* /* */ SELECT */ DELETE FROM pub_operator",
            "/* /* */ SELECT */ COMMIT AND CHAIN; /* /* */ SELECT */ SET TRANSACTION READ WRITE; "
            "/* /* */ SELECT */ DELETE FROM pub_operator",
            "/* /* */ SELECT */ SET default_transaction_read_only = off; /* /* */ SELECT */ COMMIT; "
            "/* /* */ SELECT */ DELETE FROM pub_operator",
            "/* /* */ SELECT */ SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; /* /* */ SELECT */ ROLLBACK; "
            "/* /* */ SELECT */ UPDATE pub_operator SET level = '1'",
            "/* /* */ SELECT */ DO $$BEGIN COMMIT; UPDATE pub_operator SET level = '1'; END$$",
            "/* /* */ SELECT */ PREPARE p AS DELETE FROM pub_operator; /* /* */ SELECT */ EXECUTE p",
            "/* /* */ SELECT */ COPY pub_operator FROM STDIN",
            "WITH d AS (DELETE FROM pub_operator RETURNING 1) SELECT count(*) FROM d",
            "SELECT set_config('transaction_read_only', 'off', false); UPDATE pub_operator SET level = '1'",
        };
        for (const QString &engine : testsupport::engines())
            for (int i = 0; i < attacks.size(); ++i)
                QTest::addRow("%s %d", qPrintable(engine), i + 1) << engine << attacks[i];
    }
    void readOnlyTransactionHolds()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        TempDatabase t(engine);
        exec(t.db(), "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES "
                     "('SuperMan', 'x', '2', '1'), ('ro', 'x', '2', '0')");
        const QString other = "other_session";
        QCOMPARE(Database::open(t.settings(), t.appDir(), other), QString());
        const auto operators = [&] {
            return frame::column(Database::db(other), "SELECT operator || ':' || level FROM pub_operator ORDER BY operator");
        };
        const QStringList before = operators();
        read_only_user = true;
        {
            Console c;
            c.run(text);
            QCOMPARE(operators(), before);
            QCOMPARE(MessageBox::shown().size(), 1);
            QVERIFY2(MessageBox::last().caption == QString("错误！"), qPrintable(text + " -> " + MessageBox::last().text));
            // The window stays usable, still read-only.
            c.run("select operator from pub_operator order by operator");
            QCOMPARE(c.column(0), (QStringList{"SuperMan", "ro"}));
            c.run("update pub_operator set level = '1'");
            QCOMPARE(MessageBox::last().caption, QString("错误！"));
        }
        QCOMPARE(operators(), before);
        Database::close(other);
    }

    // A result too large in bytes stops like one with too many rows.
    void byteLimit_data() { testsupport::addEngineRows(); }
    void byteLimit()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        exec(t.db(), "CREATE TABLE t_big (n int)");
        exec(t.db(), "INSERT INTO t_big (n) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 256) "
                     "SELECT i FROM s");
        // 256 rows of half a million characters each.
        const QString wide = t.isPostgres() ? "repeat('x', 524288)" : "hex(zeroblob(262144))";
        for (const bool readOnly : {false, true}) {
            read_only_user = readOnly;
            Console c;
            c.run("select n, " + wide + " from t_big order by n");
            QCOMPARE(MessageBox::last().text, SqlConsole::truncatedMessage());
            const int shown = c.grid()->model()->rowCount();
            QVERIFY2(shown > 0 && shown < 256, qPrintable(QString::number(shown)));
            QCOMPARE(c.status(), QString("查询记录数：%1").arg(shown));
            QCOMPARE(c.column(0).last(), QString::number(shown));
        }
    }

    // A statement that never ends stops at the time limit, on the server's
    // clock and on the console's, and the console goes on working.
    void timeLimit_data() { addOperatorRows(); }
    void timeLimit()
    {
        QFETCH(QString, engine);
        QFETCH(bool, readOnly);
        TempDatabase t(engine);
        seed(t.db());
        SqlConsole console(t.db(), readOnly);
        console.setTimeLimit(1);
        try {
            console.run(kEndless);
            QFAIL("the statement did not stop");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), SqlConsole::timedOutMessage(1));
        }
        const SqlRun run = console.run("select count(*) from t_console");
        QCOMPARE(run.rows.value(0).value(0).toInt(), 3);
    }

    // "取消" stops a statement while it runs; the window stays usable, and it
    // cannot be closed while a statement runs.
    void cancelButton_data() { testsupport::addEngineRows(); }
    void cancelButton()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        auto *cancel = c.form->findChild<QPushButton *>("btn_cancel");
        QVERIFY(!cancel->isEnabled());
        QVERIFY2(c.form->findChild<QLabel *>("label_limit")->text().contains("20 分钟"),
                 qPrintable(c.form->findChild<QLabel *>("label_limit")->text()));
        bool closedWhileRunning = true;
        QTimer::singleShot(300, c.form, [&] {
            QVERIFY(cancel->isEnabled());
            QVERIFY(!c.form->findChild<QPushButton *>("BitBtn9")->isEnabled());
            c.form->close();
            closedWhileRunning = !c.form->isVisible();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        c.run(kEndless);
        QVERIFY(!closedWhileRunning);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, "语句执行错误：" + SqlConsole::cancelledMessage());
        QVERIFY(!cancel->isEnabled());
        c.run("select code from t_console order by code");
        QCOMPARE(c.column(0), (QStringList{"01", "02", "03"}));
    }

    // A superuser login could lift any guard from inside a select: a read-only
    // operator gets a refusal that says why, the administrator keeps the console.
    void readOnlyOnSuperuserLogin()
    {
        TempDatabase t("postgres");
        seed(t.db());
        QCOMPARE(Database::open(TempDatabase::postgresSuperuserSettings(t.settings().databaseName), t.appDir()), QString());
        read_only_user = true;
        Console c;
        for (const QString &text : {QString("select code from t_console"), QString("SELECT pg_read_file('PG_VERSION')"),
                                    QString("SELECT pg_reload_conf()")}) {
            c.run(text);
            QVERIFY2(MessageBox::last().text.contains("超级用户"), qPrintable(MessageBox::last().text));
            QCOMPARE(c.grid()->model()->rowCount(), 0);
        }
        read_only_user = false;
        c.run("select count(*) from t_console");
        QCOMPARE(c.column(0), QStringList{"3"});
    }

    // A result beyond the limit stops there with a message, for either kind of operator.
    void rowLimit_data() { testsupport::addEngineRows(); }
    void rowLimit()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        exec(t.db(), "CREATE TABLE t_big (n int)");
        exec(t.db(), "INSERT INTO t_big (n) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 320) "
                     "SELECT i FROM s");
        for (const bool readOnly : {false, true}) {
            read_only_user = readOnly;
            Console c;
            c.run("select a.n, b.n from t_big a, t_big b");
            QCOMPARE(c.status(), QString("查询记录数：100000"));
            QCOMPARE(c.grid()->model()->rowCount(), 100000);
            QCOMPARE(MessageBox::shown().size(), 1);
            QVERIFY2(MessageBox::last().text.contains("100000"), qPrintable(MessageBox::last().text));
            c.run("select count(*) from t_big");
            QCOMPARE(c.column(0), QStringList{"320"});
            QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        }
    }

    // Whatever its first word, a statement that returns rows shows them, as the
    // engine reports them, under the same limits as any query.
    void everyResultWithRowsShows_data() { addOperatorRows(); }
    void everyResultWithRowsShows()
    {
        QFETCH(QString, engine);
        QFETCH(bool, readOnly);
        TempDatabase t(engine);
        seed(t.db());
        read_only_user = readOnly;
        Console c;

        // An endless recursive query stops at the row limit with its message.
        // Were its rows thrown away it would run on to the time limit: the
        // operator gives up long before that and presses "取消".
        QTimer patience;
        patience.setSingleShot(true);
        connect(&patience, &QTimer::timeout, c.form,
                [&] { QTest::mouseClick(c.form->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton); });
        patience.start(120 * 1000);
        c.run("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r");
        const bool gaveUp = !patience.isActive();
        patience.stop();
        QVERIFY2(!gaveUp, "the statement ran on until the operator stopped it");
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, SqlConsole::truncatedMessage());
        QCOMPARE(c.status(), QString("查询记录数：100000"));
        QCOMPARE(c.grid()->model()->rowCount(), 100000);
        QCOMPARE(c.column(0).last(), QString("100000"));

        struct Case {
            QString text;
            QStringList firstColumn; // empty: any rows
            bool writes;
        };
        const QList<Case> cases = {
            {"WITH t AS (SELECT 1 AS a UNION ALL SELECT 2) SELECT a FROM t", {"1", "2"}, false},
            {"  with x as (select code from t_console) select * from x order by code", {"01", "02", "03"}, false},
            {"VALUES (1, 'x'), (2, 'y')", {"1", "2"}, false},
            {"-- the plan\nEXPLAIN SELECT code FROM t_console WHERE score > 5", {}, false},
            {"update t_console set score = score + 1 where code = '01'; values ('after')", {"after"}, true},
            {"insert into t_console values ('04', 'd', 1) returning code", {"04"}, true},
        };
        for (const Case &k : cases) {
            if (readOnly && k.writes)
                continue;
            c.run(k.text);
            QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
            const int rows = c.grid()->model()->rowCount();
            QVERIFY2(rows > 0, qPrintable(k.text));
            if (!k.firstColumn.isEmpty())
                QCOMPARE(c.column(0), k.firstColumn);
            QCOMPARE(c.status(), QString("查询记录数：%1").arg(rows));
        }
        // A text of commands alone still counts the rows they changed.
        if (!readOnly) {
            c.run("delete from t_console where code = '04'");
            QCOMPARE(c.status(), QString("影响记录数：1"));
            QCOMPARE(c.grid()->model()->rowCount(), 0);
        }
    }

    // A statement stopped at the row limit ends the text: its rows and the limit's
    // message are shown, as for a statement alone, and nothing after it runs.
    void rowLimitEndsTheText_data() { addOperatorRows(); }
    void rowLimitEndsTheText()
    {
        QFETCH(QString, engine);
        QFETCH(bool, readOnly);
        TempDatabase t(engine);
        seed(t.db());
        read_only_user = readOnly;
        Console c;
        const QString endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r";
        QStringList after{"SELECT 5"};
        if (!readOnly)
            after << "insert into t_console values ('09', 'z', 1)";
        for (const QString &next : after) {
            c.run(endless + "; " + next);
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::last().text, SqlConsole::truncatedMessage());
            QCOMPARE(c.status(), QString("查询记录数：100000"));
            QCOMPARE(c.grid()->model()->rowCount(), 100000);
            QCOMPARE(c.column(0).last(), QString("100000"));
            QCOMPARE(count(t.db()), 3);
        }
        // The console goes on as before.
        c.run("select count(*) from t_console; select 5");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(c.column(0), QStringList{"5"});
    }

    // A full operator's open transaction outlives a statement stopped at the
    // row limit: his work before it stays, he goes on, and his COMMIT keeps
    // it. A COMMIT reports success only when the work was kept: one after a
    // statement that failed inside his transaction says when it was lost.
    void openTransactionAtTheLimit_data() { testsupport::addEngineRows(); }
    void openTransactionAtTheLimit()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        c.run("BEGIN;\ninsert into t_console values ('09', 'z', 1);\n"
              "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r");
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, SqlConsole::truncatedMessage());
        QCOMPARE(c.grid()->model()->rowCount(), 100000);
        c.run("insert into t_console values ('10', 'y', 2)");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(count(t.db()), 3);
        c.run("COMMIT");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(frame::column(t.db(), "SELECT code FROM t_console ORDER BY code"),
                 (QStringList{"01", "02", "03", "09", "10"}));

        c.run("BEGIN; insert into t_console values ('11', 'x', 3)");
        c.run("select * from no_such_table");
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        c.run("COMMIT");
        const bool kept = scalar(t.db(), "SELECT count(*) FROM t_console WHERE code = '11'").toInt() == 1;
        const bool reportedDone = MessageBox::last().text == QString("语句执行完毕");
        QCOMPARE(reportedDone, kept);
        if (!kept) {
            QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
            QVERIFY2(MessageBox::last().text.contains("已回滚"), qPrintable(MessageBox::last().text));
        }
        // The console goes on outside any transaction.
        c.run("insert into t_console values ('12', 'w', 4)");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM t_console WHERE code = '12'").toInt(), 1);

        // What must come first in a transaction still may.
        if (engine == "postgres") {
            c.run("BEGIN; SET TRANSACTION ISOLATION LEVEL SERIALIZABLE; insert into t_console values ('13', 'v', 5); COMMIT");
            QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
            QCOMPARE(scalar(t.db(), "SELECT count(*) FROM t_console WHERE code = '13'").toInt(), 1);
        }
    }

    // The console reads a text as its engine does: a full operator's
    // statement whose comment nests (PostgreSQL), a dollar-quoted body whose
    // tag has a digit, an E'' string, a name in brackets (SQLite) runs whole,
    // inside his transaction, and a ROLLBACK in its comment or string never
    // runs: his COMMIT keeps his work.
    void textReadAsTheEngineReadsIt_data() { testsupport::addEngineRows(); }
    void textReadAsTheEngineReadsIt()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        c.run("BEGIN; insert into t_console values ('09', 'z', 1)");
        const QList<QPair<QString, QString>> cases =
            engine == "postgres"
                ? QList<QPair<QString, QString>>{{"SELECT 1 /* /* */ ; ROLLBACK; */", "1"},
                                                 {"SELECT $a1$;ROLLBACK;$a1$", ";ROLLBACK;"},
                                                 {"SELECT E'\\'; ROLLBACK; '", "'; ROLLBACK; "}}
                : QList<QPair<QString, QString>>{{"SELECT 1 /* ; ROLLBACK; */", "1"},
                                                 {"SELECT [a;ROLLBACK;] FROM (SELECT 1 AS [a;ROLLBACK;])", "1"},
                                                 {"SELECT '\\'", "\\"}};
        for (const auto &[text, shown] : cases) {
            c.run(text);
            QVERIFY2(MessageBox::last().text == QString("语句执行完毕"), qPrintable(text + " -> " + MessageBox::last().text));
            QCOMPARE(c.column(0), QStringList{shown});
        }
        c.run("COMMIT");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(count(t.db()), 4);
    }

    // A text that ends inside a comment or a quote is refused as the engine
    // refuses it. PostgreSQL reads the whole text before it runs any of it,
    // so nothing of it runs and the server's own words are shown; SQLite
    // takes a comment left open at the end of a text, and stops at an open
    // quote after running the statements before it, as it always does.
    void textLeftOpen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // in the message shown; empty: "语句执行完毕"; "server": the server's own words
        QTest::addColumn<int>("rows");     // in t_console afterwards (3 before)
        const QString two = "insert into t_console values ('09', 'z', 1); ";
        for (const QString &engine : testsupport::engines()) {
            const bool pg = engine == "postgres";
            QTest::addRow("%s: a nested comment left open", qPrintable(engine))
                << engine << "/* a /* b */ SELECT 1" << (pg ? "server" : "") << 3;
            QTest::addRow("%s: statements before a nested comment left open", qPrintable(engine))
                << engine << two + "/* a /* b */ insert into t_console values ('10', 'y', 2)"
                << (pg ? "server" : "") << (pg ? 3 : 5); // SQLite ends a comment at the first */
            QTest::addRow("%s: a comment left open", qPrintable(engine))
                << engine << two + "/* insert into t_console values ('10', 'y', 2)" << (pg ? "server" : "")
                << (pg ? 3 : 4);
            QTest::addRow("%s: a quote left open", qPrintable(engine))
                << engine << two + "insert into t_console values ('10" << (pg ? "server" : "unrecognized token")
                << (pg ? 3 : 4);
            if (pg)
                QTest::addRow("%s: a dollar-quoted body left open", qPrintable(engine))
                    << engine << two + "SELECT $x$ a" << "server" << 3;
        }
    }
    void textLeftOpen()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(int, rows);
        TempDatabase t(engine);
        seed(t.db());
        if (error == u"server") {
            // What the server says of the whole text, which it reads before
            // running any of it, in its own language.
            QSqlQuery whole(t.db());
            QVERIFY(!whole.exec(text));
            error = whole.lastError().databaseText().section(u'\n', 0, 0).trimmed();
            QVERIFY(!error.isEmpty());
            QCOMPARE(count(t.db()), rows);
        }
        Console c;
        c.run(text);
        if (error.isEmpty()) {
            QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        } else {
            QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
            QVERIFY2(MessageBox::last().text.contains(error), qPrintable(MessageBox::last().text));
        }
        QCOMPARE(count(t.db()), rows);
    }

    // The console's session starts with its own settings: the server stops
    // a statement at the console's time limit by itself, and a read-only
    // operator's session starts every transaction read-only.
    void sessionStartsWithTheConsolesSettings_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("settings");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("full operator") << false << "20min off";
        QTest::newRow("read-only operator") << true << "20min on";
    }
    void sessionStartsWithTheConsolesSettings()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, settings);
        TempDatabase t("postgres");
        SqlConsole console(t.db(), readOnly);
        const SqlRun run = console.run("SELECT current_setting('statement_timeout') || ' ' || "
                                       "current_setting('default_transaction_read_only')");
        QCOMPARE(run.rows, QList<QVariantList>{QVariantList{settings}});
    }

    // The operator's texts are read as his session reads them: once he has
    // turned standard_conforming_strings off in the console, a backslash
    // before a quote escapes it, and a text that the server runs as two
    // statements runs, neither refused as left open nor split elsewhere.
    void textsReadAsTheSessionSetsThem()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("no PostgreSQL server");
        TempDatabase t("postgres");
        seed(t.db());
        Console c;
        c.run("SET standard_conforming_strings = off");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        c.run("insert into t_console values ('10', 'it\\'s', 1); insert into t_console values ('11', 'two', 2)");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(frame::column(t.db(), "SELECT name FROM t_console WHERE code >= '10' ORDER BY code"),
                 (QStringList{"it's", "two"}));
        // Turned on again, the same backslash is a backslash and the text is left open.
        c.run("SET standard_conforming_strings = on");
        c.run("insert into t_console values ('12', 'it\\'s', 1); insert into t_console values ('13', 'two', 2)");
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QCOMPARE(count(t.db()), 5);
    }

    // A COMMIT with no transaction open commits nothing, and the operator is
    // told so, never "语句执行完毕": after a statement that failed and ended
    // his transaction (PREPARE TRANSACTION, which the server refuses here
    // and turns into a rollback), his COMMIT says that nothing of the
    // transaction was kept; a COMMIT with no transaction at all says that it
    // had nothing to commit.
    void commitWithNoTransactionOpen_data() { testsupport::addEngineRows(); }
    void commitWithNoTransactionOpen()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        c.run("BEGIN; insert into t_console values ('09', 'z', 1); PREPARE TRANSACTION 'p1'");
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        c.run("COMMIT");
        const bool kept = count(t.db()) == 4;
        QCOMPARE(MessageBox::last().text == QString("语句执行完毕"), kept);
        if (engine == "postgres") {
            QVERIFY(!kept);
            QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
            QCOMPARE(MessageBox::last().text, "语句执行错误：" + SqlConsole::transactionLostMessage());
        }
        for (const QString commit : {"COMMIT", "insert into t_console values ('10', 'y', 2); end"}) {
            c.run(commit);
            QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
            if (engine == "postgres")
                QCOMPARE(MessageBox::last().text, "语句执行错误：" + SqlConsole::nothingToCommitMessage());
        }
        // The console goes on.
        c.run("BEGIN; insert into t_console values ('11', 'x', 3); COMMIT");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM t_console WHERE code IN ('10', '11')").toInt(), 2);
    }

    // Once the operator's transaction has ended with a failed statement, a
    // statement he runs outside any transaction shows him it is over (and is
    // kept as it ran): a COMMIT after it had nothing to commit, and says so,
    // not that his work was rolled back.
    void commitAfterWorkOutsideTheTransaction_data() { testsupport::addEngineRows(); }
    void commitAfterWorkOutsideTheTransaction()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        c.run("BEGIN; insert into t_console values ('09', 'z', 1); PREPARE TRANSACTION 'p1'");
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        c.run("insert into t_console values ('10', 'kept', 2)");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        c.run("COMMIT");
        QCOMPARE(scalar(t.db(), "SELECT count(*) FROM t_console WHERE code = '10'").toInt(), 1);
        if (engine == "postgres") {
            QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
            QCOMPARE(MessageBox::last().text, "语句执行错误：" + SqlConsole::nothingToCommitMessage());
        }
    }

    // A full operator's own transaction statements run as he typed them,
    // never inside a savepoint of the console's: his savepoints are his to
    // roll back to and release, and COMMIT AND CHAIN goes on in the chained
    // transaction.
    void operatorsOwnTransactionStatements_data() { testsupport::addEngineRows(); }
    void operatorsOwnTransactionStatements()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        c.run("BEGIN;\ninsert into t_console values ('09', 'z', 1);\nSAVEPOINT a;\n"
              "insert into t_console values ('10', 'y', 2);\nROLLBACK TO SAVEPOINT a;\n"
              "insert into t_console values ('11', 'x', 3);\nRELEASE SAVEPOINT a;\nCOMMIT");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(frame::column(t.db(), "SELECT code FROM t_console ORDER BY code"),
                 (QStringList{"01", "02", "03", "09", "11"}));
        if (engine != "postgres")
            return;
        c.run("BEGIN; insert into t_console values ('12', 'w', 4); COMMIT AND CHAIN; insert into t_console values ('13', 'v', 5)");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        c.run("ROLLBACK");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(frame::column(t.db(), "SELECT code FROM t_console WHERE code > '11' ORDER BY code"), QStringList{"12"});
    }

    // A statement whose work is done before its rows reach the limit (an
    // INSERT ... RETURNING of more rows than the limit) is kept, not undone:
    // the rows shown stop at the limit with its message, and the rows it
    // inserted stay, in a transaction of the operator's or on their own.
    void workDoneBeforeTheLimitIsKept_data() { testsupport::addEngineRows(); }
    void workDoneBeforeTheLimitIsKept()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        seed(t.db());
        Console c;
        const QString insert = "insert into t_console (code, score) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL "
                               "SELECT i + 1 FROM s WHERE i < 150000) SELECT 'r', i FROM s returning score";
        c.run(insert);
        QCOMPARE(MessageBox::last().text, SqlConsole::truncatedMessage());
        QCOMPARE(c.grid()->model()->rowCount(), 100000);
        QCOMPARE(count(t.db()), 3 + 150000);
        c.run("BEGIN; " + insert);
        QCOMPARE(MessageBox::last().text, SqlConsole::truncatedMessage());
        c.run("COMMIT");
        QCOMPARE(MessageBox::last().text, QString("语句执行完毕"));
        QCOMPARE(count(t.db()), 3 + 300000);
    }

    void newWindowEachTime()
    {
        TempDatabase t("sqlite");
        MdiMainWindow main;
        main.show();
        main.openSqlConsole();
        main.openSqlConsole();
        const auto open = main.findChildren<TFrmSQLInterface *>();
        QCOMPARE(open.size(), 2);
        QPointer<TFrmSQLInterface> gone(open[0]);
        QTest::mouseClick(open[0]->findChild<QPushButton *>("BitBtn6"), Qt::LeftButton);
        QTRY_VERIFY(gone.isNull());
        open[1]->close();
    }
};

QTEST_MAIN(SqlConsoleTest)
#include "tst_sqlconsole.moc"
