// What a PostgreSQL restore writes again of a table an operator made in the
// SQL console: only its parts, rebuilt so that the server reads them as the
// original whatever the login's settings, and nothing a forged file adds.
#include "KeeperFixture.h"

#include "backup/BackupError.h"
#include "backup/DumpText.h"
#include "backup/KeeperJob.h"

#include "frame/Database.h"
#include "frame/SchemaUpdate.h"
#include "tests/support/TempDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace backup;
using namespace keepertest;
using testsupport::TempDatabase;

namespace {

// The relations, functions and triggers of the database's public schema.
QStringList objects(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT c.relkind::text || ' ' || c.relname FROM pg_class c JOIN pg_namespace n "
                             "ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
                             "UNION ALL SELECT 'function ' || p.proname FROM pg_proc p JOIN pg_namespace n "
                             "ON n.oid = p.pronamespace WHERE n.nspname = 'public' "
                             "UNION ALL SELECT 'trigger ' || tgname FROM pg_trigger WHERE NOT tgisinternal ORDER BY 1");
}

// Whether the statement runs on the database (it is undone either way).
bool accepted(const QSqlDatabase &db, const QString &sql)
{
    frame::exec(db, "BEGIN");
    QSqlQuery q(db);
    const bool ran = q.exec(sql);
    frame::exec(db, "ROLLBACK");
    return ran;
}

QString restoreRefusal(const TempDatabase &t, const QString &file)
{
    closeConnection(t);
    try {
        restoreDatabase(jobFor(t, file), t.appDir());
    } catch (const BackupError &e) {
        reopenConnection(t);
        return e.message();
    }
    reopenConnection(t);
    return {};
}

} // namespace

class ConsoleRestoreTest : public QObject {
    Q_OBJECT

private slots:
    // A table of the console whose check or index holds texts and calls a
    // forged file could use to run statements of its own: a column named as
    // a server function and "called" in a check (the server would call the
    // function), or a text that ends early where the session reads a
    // backslash as an escape, with a statement after it. Under a login whose
    // sessions read texts either way, the restore calls no function but the
    // list's, runs no statement but its own, and the check and index come
    // back accepting and refusing what the originals did. The setup writes
    // its texts in E'' so that it reads the same under either login.
    void consoleTableUnderEitherSetting_data()
    {
        QTest::addColumn<bool>("stringsOff");
        QTest::addColumn<QStringList>("definition");
        QTest::addColumn<QString>("refused"); // the refusal's end; empty: restored
        QTest::addColumn<QStringList>("accepts"); // statements the original and the restored table run
        QTest::addColumn<QStringList>("refuses"); // statements both refuse
        if (!testsupport::engines().contains("postgres"))
            return;
        const QString table = "CREATE TABLE my_ch (id INTEGER PRIMARY KEY, note TEXT)";
        const QString payload = "E'x\\\\''); CREATE TABLE public.pwned (a int); --'";
        for (const bool off : {false, true}) {
            const QString login = off ? "backslash escapes" : "standard strings";
            QTest::addRow("%s: a check calling a column named as a function", qPrintable(login))
                << off
                << QStringList{"CREATE TABLE my_ch (id INTEGER PRIMARY KEY, note TEXT, set_config TEXT, "
                               "CHECK (set_config('standard_conforming_strings', 'off', false) IS NOT NULL))",
                               "CREATE INDEX my_ch_ix ON my_ch (note) WHERE note <> " + payload}
                << "本系统的数据表中没有的约束或默认值" << QStringList() << QStringList();
            QTest::addRow("%s: a check sleeping through a column of its name", qPrintable(login))
                << off
                << QStringList{"CREATE TABLE my_ch (id INTEGER PRIMARY KEY, note TEXT, pg_sleep TEXT, "
                               "CHECK (pg_sleep(0.01)::text = ''))"}
                << "本系统的数据表中没有的约束或默认值" << QStringList() << QStringList();
            QTest::addRow("%s: an index condition whose text holds a statement", qPrintable(login))
                << off << QStringList{table, "CREATE UNIQUE INDEX my_ch_ix ON my_ch (note) WHERE note <> " + payload}
                << ""
                << QStringList{"INSERT INTO my_ch VALUES (10, " + payload + "), (11, " + payload + ")"}
                << QStringList{"INSERT INTO my_ch VALUES (10, 'first')"};
            QTest::addRow("%s: a check of a text ending in a backslash", qPrintable(login))
                << off << QStringList{"CREATE TABLE my_ch (id INTEGER PRIMARY KEY, note TEXT CHECK (note <> E'a\\\\'))"}
                << "" << QStringList{"INSERT INTO my_ch VALUES (10, 'a')", "INSERT INTO my_ch VALUES (11, E'a\\\\\\\\')"}
                << QStringList{"INSERT INTO my_ch VALUES (10, E'a\\\\')"};
        }
    }
    void consoleTableUnderEitherSetting()
    {
        QFETCH(bool, stringsOff);
        QFETCH(QStringList, definition);
        QFETCH(QString, refused);
        QFETCH(QStringList, accepts);
        QFETCH(QStringList, refuses);
        TempDatabase t("postgres", true, stringsOff ? TempDatabase::Login::StringsOff : TempDatabase::Login::Suite);
        // As the programs leave it at their first start, which a restore also gives the new database.
        frame::SchemaUpdate ladder(t.db());
        ladder.need_update();
        ladder.update_database([](const QString &e, const QString &sql) { QFAIL(qPrintable(e + ": " + sql)); },
                               [](const QString &v) { QFAIL(qPrintable(v)); });
        addOperator(t.db(), "alice", "one");
        for (const QString &sql : definition)
            frame::exec(t.db(), sql);
        frame::exec(t.db(), "INSERT INTO my_ch (id, note) VALUES (1, 'first'), (2, 'second')");
        for (const QString &sql : accepts)
            QVERIFY2(accepted(t.db(), sql), qPrintable(sql));
        for (const QString &sql : refuses)
            QVERIFY2(!accepted(t.db(), sql), qPrintable(sql));
        const QStringList made = objects(t.db());
        const QStringList indexes = frame::column(t.db(), "SELECT indexdef FROM pg_indexes WHERE tablename = 'my_ch' ORDER BY 1");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        // DbKeeper writes the file with the server's standard reading of
        // texts whatever the login, as a forged file made on another server
        // would be.
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        const QString refusal = restoreRefusal(t, file);
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(workDatabases(), QStringList());
        QCOMPARE(objects(db), made);
        if (!refused.isEmpty()) {
            QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n" + refused)), qPrintable(refusal));
            QCOMPARE(operators(db), QStringList{"alice=changed"});
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(operators(db), QStringList{"alice=one"});
        QCOMPARE(frame::column(db, "SELECT note FROM my_ch ORDER BY id"), (QStringList{"first", "second"}));
        QCOMPARE(frame::column(db, "SELECT indexdef FROM pg_indexes WHERE tablename = 'my_ch' ORDER BY 1"), indexes);
        for (const QString &sql : accepts)
            QVERIFY2(accepted(db, sql), qPrintable(sql));
        for (const QString &sql : refuses)
            QVERIFY2(!accepted(db, sql), qPrintable(sql));
    }

    // A serial column whose NOT NULL the operator dropped, with a row that
    // holds no number, comes back as it was: numbered by its sequence when
    // a row gives none, and taking NULL.
    void serialThatTakesNull()
    {
        if (!testsupport::engines().contains("postgres"))
            QSKIP("PostgreSQL only: SQLite has no serial columns");
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        frame::exec(t.db(), "CREATE TABLE my_list (id INTEGER PRIMARY KEY, n SERIAL)");
        frame::exec(t.db(), "ALTER TABLE my_list ALTER n DROP NOT NULL");
        frame::exec(t.db(), "INSERT INTO my_list (id, n) VALUES (1, NULL)");
        frame::exec(t.db(), "INSERT INTO my_list (id) VALUES (2)");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        frame::exec(t.db(), "DROP TABLE my_list");

        QCOMPARE(restoreRefusal(t, file), QString());
        const QSqlDatabase db = frame::Database::db();
        const QString rows = "SELECT id || ':' || COALESCE(CAST(n AS text), '-') FROM my_list ORDER BY id";
        QCOMPARE(frame::column(db, rows), (QStringList{"1:-", "2:1"}));
        frame::exec(db, "INSERT INTO my_list (id) VALUES (3)");
        frame::exec(db, "INSERT INTO my_list (id, n) VALUES (4, NULL)");
        QCOMPARE(frame::column(db, rows), (QStringList{"1:-", "2:1", "3:2", "4:-"}));
    }

    // A table's numbering goes on as the original's would, after a restore:
    // from where its sequence was made to start and by its step, past the
    // rows given their numbers by hand, and past numbers of rows deleted.
    void numberingGoesOnAsTheOriginal_data()
    {
        QTest::addColumn<QStringList>("definition");
        QTest::addColumn<QStringList>("rows");
        if (!testsupport::engines().contains("postgres"))
            return;
        const QString identity = "CREATE TABLE my_list (id INTEGER GENERATED BY DEFAULT AS IDENTITY "
                                 "(START WITH 100 INCREMENT BY 10) PRIMARY KEY, note TEXT)";
        QTest::newRow("an identity of its own start and step")
            << QStringList{identity} << QStringList{"INSERT INTO my_list (note) VALUES ('a'), ('b')"};
        QTest::newRow("an identity of its own start, numbers given by hand")
            << QStringList{identity} << QStringList{"INSERT INTO my_list (id, note) VALUES (1, 'a'), (2, 'b')"};
        QTest::newRow("an identity counting down")
            << QStringList{"CREATE TABLE my_list (id INTEGER GENERATED ALWAYS AS IDENTITY (START WITH -1 INCREMENT BY -1 "
                           "MINVALUE -1000 MAXVALUE -1), note TEXT)"}
            << QStringList{"INSERT INTO my_list (note) VALUES ('a'), ('b')"};
        QTest::newRow("a serial whose last rows were deleted")
            << QStringList{"CREATE TABLE my_list (id SERIAL PRIMARY KEY, note TEXT)"}
            << QStringList{"INSERT INTO my_list (note) VALUES ('a'), ('b'), ('c'), ('d')", "DELETE FROM my_list WHERE id > 2"};
    }
    void numberingGoesOnAsTheOriginal()
    {
        QFETCH(QStringList, definition);
        QFETCH(QStringList, rows);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        for (const QString &sql : definition + rows)
            frame::exec(t.db(), sql);
        const QString sequence = "SELECT column_name || ' ' || COALESCE(identity_start, '-') || ' ' || "
                                 "COALESCE(identity_increment, '-') || ' ' || COALESCE(identity_minimum, '-') || ' ' || "
                                 "COALESCE(identity_maximum, '-') FROM information_schema.columns WHERE table_name = 'my_list' "
                                 "ORDER BY ordinal_position";
        const QStringList made = frame::column(t.db(), sequence);
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        // The numbers the original gives next.
        const QString next = "INSERT INTO my_list (note) VALUES ('next') RETURNING id";
        const QStringList expected{frame::scalar(t.db(), next).toString(), frame::scalar(t.db(), next).toString()};

        QCOMPARE(restoreRefusal(t, file), QString());
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(frame::column(db, sequence), made);
        QCOMPARE((QStringList{frame::scalar(db, next).toString(), frame::scalar(db, next).toString()}), expected);
    }

    // The definitions part of a forged file is read within bounds: a check
    // of millions of words (inside the 8 MB the part may have) is refused
    // as soon as its words pass the bound, naming it, and the window is
    // kept alive meanwhile; the longest table PostgreSQL allows is read.
    void definitionsReadWithinBounds_data()
    {
        QTest::addColumn<QString>("definitions");
        QTest::addColumn<QString>("refused"); // the refusal's end; empty: read
        QTest::addColumn<int>("columns");     // of the table read
        const QString table = "CREATE TABLE public.my_list (\n    id integer,\n    CONSTRAINT c CHECK ((id = %1))\n);\n";
        // The check's sum of n ones and the table around it are 2n + 18 words.
        const auto ones = [](int n) { return QStringList(n, "1").join(" + "); };
        QTest::newRow("a definition of 65536 words") << table.arg(ones(32759)) << "" << 1;
        QTest::newRow("a definition of 65538 words")
            << table.arg(ones(32760)) << "其中有一条定义长于 65536 个词：CREATE TABLE public.my_list (" << 0;
        QTest::newRow("a definition of about 66000 words")
            << table.arg(ones(33000)) << "其中有一条定义长于 65536 个词：CREATE TABLE public.my_list (" << 0;
        QTest::newRow("a check of eight million signs")
            << table.arg("1" + QString(8000000, u'+') + "1") << "其中有一条定义长于 65536 个词：CREATE TABLE public.my_list (" << 0;
        QTest::newRow("a check of a million numbers")
            << table.arg(ones(1000000)) << "其中有一条定义长于 65536 个词：CREATE TABLE public.my_list (" << 0;
        QStringList columns;
        for (int i = 0; i < 1600; ++i)
            columns << QString("    c%1 numeric(6,2) DEFAULT 0 NOT NULL").arg(i);
        QTest::newRow("a table of 1600 columns")
            << "CREATE TABLE public.temp_0101_12_35 (\n" + columns.join(",\n") + "\n);\n" << "" << 1600;
    }
    void definitionsReadWithinBounds()
    {
        QFETCH(QString, definitions);
        QFETCH(QString, refused);
        QFETCH(int, columns);
        int calls = 0;
        try {
            const dumptext::SchemaText schema = dumptext::readSchema("f", definitions, [&](const backup::Step &) { ++calls; });
            QVERIFY2(refused.isEmpty(), "read");
            QCOMPARE(schema.tables.value(0).columns.size(), columns);
        } catch (const BackupError &e) {
            QVERIFY2(!refused.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refused), qPrintable(e.message().left(500)));
            QVERIFY2(e.message().size() < 1000, qPrintable(e.message().left(500)));
        }
        QVERIFY(calls > 0);
    }

    // The numbers an expression of a console's table writes are bounded:
    // a division or a root of a number of a hundred thousand digits (as
    // 1e131000 is) keeps the server at it for every row, whatever the words
    // around it. A number word, or any number in a text (which the server
    // reads as one where a number is wanted, in an array or JSON too), of
    // more than 1,000 digits or with an exponent beyond 1,000 either way
    // refuses the file, naming the part; numbers a rule writes (a double's
    // largest, a number of 1,000 digits) are read.
    void numbersOfExpressionsBounded_data()
    {
        QTest::addColumn<QString>("definitions");
        QTest::addColumn<bool>("read");
        const QString table = "CREATE TABLE public.my_list (\n    id integer,\n    x numeric,\n    %1\n);\n";
        const QString check = table.arg("CONSTRAINT c CHECK (%1)");
        const auto digits = [](qsizetype n) { return "1" + QString(n - 1, u'0'); };
        const auto remainders = [](const QString &big, const QString &small) {
            return QStringList(4, QString("(mod(((x + %1) - (1)::numeric), ((x + %2) - (7)::numeric)) >= (0)::numeric)")
                                      .arg(big, small))
                .join(" AND ");
        };
        QTest::newRow("remainders of numbers of 131,001 and 65,001 digits, as pg_dump writes 1e131000")
            << check.arg(remainders(digits(131001), digits(65001))) << false;
        QTest::newRow("remainders of 1e131000 and 1e65000") << check.arg(remainders("1e131000", "1e65000")) << false;
        QTest::newRow("remainders of numbers of 21 and 11 digits") << check.arg(remainders(digits(21), digits(11))) << true;
        QTest::newRow("a number of 1,001 digits") << check.arg("(x < " + digits(1001) + ")") << false;
        QTest::newRow("a number of 1,000 digits") << check.arg("(x < " + QString(1000, u'9') + ")") << true;
        QTest::newRow("a number of 1,001 digits with a point")
            << check.arg("(x < " + QString(500, u'9') + "." + QString(501, u'9') + ")") << false;
        QTest::newRow("an exponent of 1,001") << check.arg("(x < 1e1001)") << false;
        QTest::newRow("an exponent of -1,001") << check.arg("(x > 1e-1001)") << false;
        QTest::newRow("an exponent of 1,000") << check.arg("(x < 1e+1000)") << true;
        QTest::newRow("a double's largest")
            << check.arg("((x)::double precision < '1.7976931348623157e+308'::double precision)") << true;
        QTest::newRow("a number in a text") << check.arg("(x < '1e131000'::numeric)") << false;
        QTest::newRow("a number in a text with blanks and a sign") << check.arg("(x > ' -1e131000 '::numeric)") << false;
        QTest::newRow("a number of 1,001 digits in a text")
            << check.arg("(x < ('" + digits(1001) + "'::text)::numeric)") << false;
        QTest::newRow("numbers in an array") << check.arg("(x = ANY ('{1,1e131000}'::numeric[]))") << false;
        QTest::newRow("a number in JSON") << check.arg("((('{\"a\": 1e131000}'::jsonb ->> 'a'))::numeric > x)") << false;
        QTest::newRow("digits of base 16 in a text")
            << check.arg("(x < ('0x" + QString(1001, u'f') + "'::text)::numeric)") << false;
        QTest::newRow("texts with short numbers") << check.arg("((x)::text <> ALL ('{1.5,2e10,0x1F,1_000}'::text[]))") << true;
        QTest::newRow("a default of a number in a text") << table.arg("n numeric DEFAULT '1e131000'::numeric") << false;
        QTest::newRow("an ordinary default and check")
            << table.arg("n numeric(6,2) DEFAULT '-1.5'::numeric,\n    CONSTRAINT c CHECK (((n >= (0)::numeric) AND (n <= 100.5)))")
            << true;
        QTest::newRow("an index condition")
            << table.arg("n numeric") + "CREATE INDEX my_list_ix ON public.my_list USING btree (x) WHERE (x < 1e131000);\n"
            << false;
        QTest::newRow("an index expression")
            << table.arg("n numeric") + "CREATE INDEX my_list_ix ON public.my_list USING btree (mod(x, " + digits(1001) + "));\n"
            << false;
    }
    void numbersOfExpressionsBounded()
    {
        QFETCH(QString, definitions);
        QFETCH(bool, read);
        dumptext::SchemaText schema;
        try {
            schema = dumptext::readSchema("f", definitions);
        } catch (const BackupError &e) {
            QVERIFY2(!read, qPrintable(e.message().left(500)));
            QVERIFY2(e.message().contains("本系统的数据表中没有的约束或默认值："), qPrintable(e.message().left(500)));
            QVERIFY2(e.message().size() < 1000, qPrintable(e.message().left(500)));
            return;
        }
        QCOMPARE(schema.tables.size(), 1);
        bool indexesRead = true;
        for (const dumptext::IndexText &index : schema.indexes)
            indexesRead = indexesRead && index.readable;
        QCOMPARE(indexesRead, read);
    }

    // A forged backup whose console table has a check of four remainders of
    // numbers of a hundred thousand digits (each a tenth of a second or more
    // for every row, forty rows here) is refused as the file is checked,
    // before the new database has a table, so the check is computed for no
    // row; the same check of ordinary numbers is restored with the rows.
    void forgedCheckRefusedBeforeAnyRow_data()
    {
        QTest::addColumn<QString>("big");
        QTest::addColumn<QString>("small");
        QTest::addColumn<bool>("restored");
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("numbers of 131,001 and 65,001 digits") << "1" + QString(131000, u'0') << "1" + QString(65000, u'0') << false;
        QTest::newRow("numbers of 21 and 11 digits") << "1" + QString(20, u'0') << "1" + QString(10, u'0') << true;
    }
    void forgedCheckRefusedBeforeAnyRow()
    {
        QFETCH(QString, big);
        QFETCH(QString, small);
        QFETCH(bool, restored);
        TempDatabase t("postgres");
        addOperator(t.db(), "alice", "one");
        // Room in the file for the check planted there.
        frame::exec(t.db(), "CREATE TABLE my_list (id INTEGER, x NUMERIC, CONSTRAINT big CHECK (x::text <> '"
                                + QString(800000, u'a') + "'))");
        frame::exec(t.db(), "INSERT INTO my_list SELECT i, i FROM generate_series(1, 40) i");
        QTemporaryDir dir;
        const QString file = dir.filePath("edu.DAT");
        backupDatabase(jobFor(t, file), t.appDir());
        const QString remainder =
            QString("(mod(((x + %1) - (1)::numeric), ((x + %2) - (7)::numeric)) >= (0)::numeric)").arg(big, small);
        plant(file, "CONSTRAINT big CHECK", "\n);",
              ("CONSTRAINT big CHECK ((" + QStringList(4, remainder).join(" AND ") + "))").toUtf8());
        frame::exec(t.db(), "DROP TABLE my_list");
        frame::exec(t.db(), "UPDATE pub_operator SET pass = 'changed'");

        closeConnection(t);
        QList<Stage> stages;
        QString refusal;
        try {
            restoreDatabase(jobFor(t, file), t.appDir(), [&](const Step &step) { stages << step.stage; });
        } catch (const BackupError &e) {
            refusal = e.message();
        }
        reopenConnection(t);
        const QSqlDatabase db = frame::Database::db();
        QCOMPARE(workDatabases(), QStringList());
        if (restored) {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal.left(500)));
            QCOMPARE(operators(db), QStringList{"alice=one"});
            QCOMPARE(frame::scalar(db, "SELECT count(*) FROM my_list").toInt(), 40);
            QVERIFY(!accepted(db, "INSERT INTO my_list VALUES (41, -" + big + " - 5)"));
            return;
        }
        QVERIFY2(refusal.contains(QRegularExpression("^所选文件不是本系统的数据备份文件：.*\n本系统的数据表中没有的约束或默认值："
                                                     "CONSTRAINT big CHECK")),
                 qPrintable(refusal.left(500)));
        QVERIFY(!stages.contains(Stage::MakingTables));
        QVERIFY(!stages.contains(Stage::CopyingRows));
        QCOMPARE(operators(db), QStringList{"alice=changed"});
    }
};

QTEST_MAIN(ConsoleRestoreTest)
#include "tst_console_restore.moc"
