#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/windows/UpdateDatabaseForm.h"
#include "frame/MessageBox.h"
#include "frame/ProgramStart.h"
#include "frame/Session.h"
#include "tests/support/TempDatabase.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

class SchemaTest : public QObject {
    Q_OBJECT
private:
    struct Run {
        QStringList failed;
        QStringList unknown;
    };
    // The declared type of a column as the database holds it now ("varchar(10)", "numeric(7,3)").
    static QString storedType(const QSqlDatabase &db, const QString &table, const QString &name)
    {
        if (Database::engine(db) == Engine::Sqlite)
            return scalar(db, "SELECT lower(type) FROM pragma_table_info(?) WHERE name = ?", {table, name}).toString();
        QSqlQuery q = exec(db,
                           "SELECT data_type, character_maximum_length, numeric_precision, numeric_scale "
                           "FROM information_schema.columns WHERE table_schema = current_schema() "
                           "AND table_name = ? AND column_name = ?",
                           {table.toLower(), name.toLower()});
        if (!q.next())
            return {};
        if (q.value(0).toString() == "numeric")
            return QString("numeric(%1,%2)").arg(q.value(2).toInt()).arg(q.value(3).toInt());
        return QString("varchar(%1)").arg(q.value(1).toInt());
    }
    // A table as an older version of the programs created it: these columns narrower.
    static void createOldTable(const QSqlDatabase &db, TableDef def, const QMap<QString, QString> &oldTypes)
    {
        for (ColumnDef &c : def.columns)
            c.type = oldTypes.value(c.name, c.type);
        exec(db, createTableSql(Database::engine(db), def));
        for (const QString &ix : createIndexSql(def))
            exec(db, ix);
    }

    static Run runLadder(const QSqlDatabase &db)
    {
        Run r;
        SchemaUpdate up(db);
        if (up.need_update())
            up.update_database([&](const QString &, const QString &sql) { r.failed << sql; },
                               [&](const QString &v) { r.unknown << v; });
        return r;
    }

private slots:
    void init() { MessageBox::clear(); }

    void installerCreatesEveryRegisteredTableOnce_data() { testsupport::addEngineRows(); }
    void installerCreatesEveryRegisteredTableOnce()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QStringList created = createMissingTables(t.db());
        QCOMPARE(created.size(), SchemaRegistry::tables().size());
        for (const TableDef &def : SchemaRegistry::tables())
            QVERIFY2(tableExists(t.db(), def.name), qPrintable(def.name));
        QVERIFY(createMissingTables(t.db()).isEmpty());
    }

    void ladderOnFreshDatabase_data() { testsupport::addEngineRows(); }
    void ladderOnFreshDatabase()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        SchemaUpdate up(t.db());
        QVERIFY(up.need_update());
        QCOMPARE(up.firstStepStatements().size() + up.secondStepStatements().size(), 29);
        const Run r = runLadder(t.db());
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join("\n")));
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{"5.00.10"});
        QVERIFY(columnExists(t.db(), "eva_teacher_score", "part_score"));
        QVERIFY(columnExists(t.db(), "eva_read_score", "x20"));
        QVERIFY(tableExists(t.db(), "UpdateRecord"));
        QVERIFY(!SchemaUpdate(t.db()).need_update());

        // The view: one row per summary row, counters empty where no count row matches.
        exec(t.db(), "INSERT INTO eva_teacher_sumscore (id, course_name, all_score) VALUES ('0001', '语文', 90)");
        exec(t.db(), "INSERT INTO eva_teacher_sumscore (id, course_name, all_score) VALUES ('0002', '数学', 80)");
        exec(t.db(), "INSERT INTO eva_read_sumscore (id, course_name, x1a, x20) VALUES ('0001', '语文', 7, 3)");
        exec(t.db(), "INSERT INTO eva_read_sumscore (id, course_name, x1a) VALUES ('0002', '语文', 9)");
        QSqlQuery q = exec(t.db(), "SELECT id, x1a, x20, part_score FROM VTeacherScore ORDER BY id");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), 7);
        QCOMPARE(q.value(2).toInt(), 3);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("0002"));
        QVERIFY(q.value(1).isNull());
        QVERIFY(!q.next());
    }

    // What a restore makes of the statements for a new database is what the
    // first start makes: the same tables, columns in the same order and of
    // the same types, indexes, the view and the version row.
    void newDatabaseStatementsMakeWhatTheFirstStartMakes_data() { testsupport::addEngineRows(); }
    void newDatabaseStatementsMakeWhatTheFirstStartMakes()
    {
        QFETCH(QString, engine);
        const auto shape = [&](const QSqlDatabase &db) {
            if (Database::engine(db) == Engine::Postgres)
                return column(db, "SELECT table_name || '.' || column_name || ' ' || ordinal_position || ' ' || data_type || ' ' "
                                  "|| COALESCE(character_maximum_length, 0) || ' ' || COALESCE(numeric_precision, 0) || ' ' "
                                  "|| COALESCE(numeric_scale, 0) || ' ' || is_nullable || ' ' || COALESCE(column_default, '-') "
                                  "FROM information_schema.columns WHERE table_schema = current_schema() ORDER BY 1")
                       + column(db, "SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1")
                       + column(db, "SELECT viewname || ' ' || definition FROM pg_views WHERE schemaname = current_schema()")
                       + column(db, "SELECT Version FROM Version");
            return column(db, "SELECT m.name || '.' || p.name || ' ' || p.cid || ' ' || p.type || ' ' || p.\"notnull\" || ' ' "
                              "|| p.pk FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type IN ('table', 'view') "
                              "ORDER BY 1")
                   + column(db, "SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY 1")
                   + column(db, "SELECT Version FROM Version");
        };
        QStringList started;
        {
            TempDatabase t(engine);
            const Run r = runLadder(t.db());
            QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join("\n")));
            started = shape(t.db());
        }
        TempDatabase t(engine, false);
        for (const QString &sql : SchemaUpdate::newDatabaseStatements(Database::engine(t.db())))
            exec(t.db(), sql);
        QCOMPARE(shape(t.db()), started);
        QVERIFY(!SchemaUpdate(t.db()).need_update());
    }

    void ladderFromFirstStepAndWithObjectsPresent_data() { testsupport::addEngineRows(); }
    void ladderFromFirstStepAndWithObjectsPresent()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        runLadder(t.db());
        // Back to the first step with the view still there: only the view fails, the version moves on.
        exec(t.db(), "UPDATE Version SET Version = '5.00.09 '");
        const Run r = runLadder(t.db());
        QCOMPARE(r.failed.size(), 1);
        QVERIFY(r.failed.first().startsWith("CREATE VIEW"));
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{"5.00.10"});

        // An empty Version table over today's tables: every change is found made
        // and skipped, nothing fails, and the version row is recorded.
        exec(t.db(), "DELETE FROM Version");
        const Run again = runLadder(t.db());
        QVERIFY2(again.failed.isEmpty(), qPrintable(again.failed.join("\n")));
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{"5.00.10"});
    }

    // A database without a version row whose tables already hold some or all
    // of what the ladder makes (a restored file whose version row was lost): a
    // step that finds its change made skips it, the others run, nothing fails,
    // and the version is recorded, so the next start finds nothing to do.
    void ladderSkipsWhatIsMadeAlready_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("held"); // what the database holds before the ladder
        for (const QString &e : testsupport::engines())
            for (const char *held : {"today's columns, no version table", "everything, no version row",
                                     "some of the columns, no version table"})
                QTest::addRow("%s: %s", qPrintable(e), held) << e << QString(held);
    }
    void ladderSkipsWhatIsMadeAlready()
    {
        QFETCH(QString, engine);
        QFETCH(QString, held);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        SchemaUpdate ladder(db);
        if (held.startsWith("everything")) {
            runLadder(db);
            exec(db, "DELETE FROM Version");
        } else {
            const QStringList alters = ladder.firstStepStatements().filter(QRegularExpression("^ALTER TABLE"));
            QCOMPARE(alters.size(), 23);
            for (const QString &sql : held.startsWith("some") ? alters.mid(0, 5) : alters)
                exec(db, sql);
        }
        exec(db, "INSERT INTO eva_teacher_sumscore (id, course_name, all_score, part_score) VALUES ('0001', '语文', 90, 1.5)");

        const Run r = runLadder(db);
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join("\n")));
        QVERIFY(r.unknown.isEmpty());
        QCOMPARE(column(db, "SELECT Version FROM Version"), QStringList{"5.00.10"});
        QVERIFY(columnExists(db, "eva_read_score", "x20"));
        QVERIFY(columnExists(db, "eva_read_score", "part_score"));
        QCOMPARE(scalar(db, "SELECT all_score FROM VTeacherScore WHERE id = '0001'").toInt(), 90);
        QVERIFY(!SchemaUpdate(db).need_update());
    }

    // The ladder's "made already" check asks for the kind of object it
    // makes: a table under the view's name is not the view, nor a view
    // under a table's name the table. The statement runs, and its failure
    // is shown, rather than the update passing over it for good.
    void ladderLooksForTheKindItMakes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("failed");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s: a table in place of the view", qPrintable(e))
                << e << QStringList{"DROP VIEW VTeacherScore", "CREATE TABLE VTeacherScore (id varchar(4), all_score int)"}
                << "CREATE VIEW VTeacherScore";
            QTest::addRow("%s: a view in place of a table", qPrintable(e))
                << e << QStringList{"DROP TABLE UpdateRecord", "CREATE VIEW UpdateRecord AS SELECT 1 AS ID"}
                << "CREATE TABLE UpdateRecord";
        }
    }
    void ladderLooksForTheKindItMakes()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, statements);
        QFETCH(QString, failed);
        TempDatabase t(engine);
        runLadder(t.db());
        for (const QString &sql : statements)
            exec(t.db(), sql);
        exec(t.db(), "DELETE FROM Version");
        const Run r = runLadder(t.db());
        QCOMPARE(r.failed.size(), 1);
        QVERIFY2(r.failed.first().startsWith(failed), qPrintable(r.failed.first()));
    }

    // A declared name as the server keeps it: the one the server lists for
    // a column made under that name as the programs write it.
    void keptNameIsTheServers_data()
    {
        QTest::addColumn<QString>("declared");
        if (!testsupport::engines().contains("postgres"))
            return;
        for (const char *name : {"\"right\"", "Grade_Code", "语文", "ÉCOLE", "Straße", "ＡＢ"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void keptNameIsTheServers()
    {
        QFETCH(QString, declared);
        TempDatabase t("postgres", false);
        exec(t.db(), "CREATE TABLE t_kept (" + declared + " int)");
        QCOMPARE(keptName(declared),
                 scalar(t.db(), "SELECT column_name FROM information_schema.columns WHERE table_name = 't_kept'").toString());
    }

    // PostgreSQL keeps a name the programs write without quotes in lower
    // case: an object an operator made in the console under the name in
    // quotes in other letters ("VTeacherScore") is another one, and the
    // update still makes the programs' own.
    void ladderComparesNamesAsTheServerKeepsThem_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("made"); // as the server keeps it
        QTest::addColumn<QString>("sql");   // what lists it and the console's object
        if (!testsupport::engines().contains("postgres"))
            return;
        QTest::newRow("the view") << QStringList{"DROP VIEW VTeacherScore", "CREATE VIEW \"VTeacherScore\" AS SELECT 1 AS id"}
                                  << "VTeacherScore,vteacherscore"
                                  << "SELECT table_name FROM information_schema.views WHERE table_schema = current_schema() "
                                     "ORDER BY 1";
        QTest::newRow("a table") << QStringList{"DROP TABLE UpdateRecord", "CREATE TABLE \"UpdateRecord\" (id int)"}
                                 << "UpdateRecord,updaterecord"
                                 << "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                    "AND lower(table_name) = 'updaterecord' ORDER BY 1";
    }
    void ladderComparesNamesAsTheServerKeepsThem()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, made);
        QFETCH(QString, sql);
        TempDatabase t("postgres");
        runLadder(t.db());
        for (const QString &statement : statements)
            exec(t.db(), statement);
        exec(t.db(), "DELETE FROM Version");
        const Run r = runLadder(t.db());
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join('\n')));
        QCOMPARE(column(t.db(), sql).join(u','), made);
    }

    void currentLaterAndUnknownVersions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("needed");
        QTest::addColumn<bool>("reported");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s current", qPrintable(e)) << e << "5.00.10 " << false << false;
            QTest::addRow("%s later", qPrintable(e)) << e << "6.0" << false << false;
            QTest::addRow("%s 5.00.11", qPrintable(e)) << e << "5.00.11" << false << false;
            QTest::addRow("%s unknown", qPrintable(e)) << e << "5.00.08" << true << true;
        }
    }
    void currentLaterAndUnknownVersions()
    {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(bool, needed);
        QFETCH(bool, reported);
        TempDatabase t(engine);
        runLadder(t.db());
        exec(t.db(), "UPDATE Version SET Version = ?", {stored});
        SchemaUpdate up(t.db());
        QCOMPARE(up.need_update(), needed);
        const Run r = runLadder(t.db());
        QCOMPARE(r.unknown.size(), reported ? 1 : 0);
        QVERIFY(r.failed.isEmpty());
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{stored});
    }

    // Tables already of the current version (as a restore makes them) with a
    // version row from elsewhere: an older or missing version becomes the
    // current one, so the ladder runs nothing at the next start; a newer one stays.
    void recordCurrentVersion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("recorded");
        for (const QString &e : testsupport::engines()) {
            QTest::addRow("%s first rung", qPrintable(e)) << e << QStringList{"5.00.09"} << "5.00.10";
            QTest::addRow("%s no row", qPrintable(e)) << e << QStringList() << "5.00.10";
            QTest::addRow("%s unknown", qPrintable(e)) << e << QStringList{"5.00.08", "5.00.09"} << "5.00.10";
            QTest::addRow("%s current", qPrintable(e)) << e << QStringList{"5.00.10 "} << "5.00.10 ";
            QTest::addRow("%s later", qPrintable(e)) << e << QStringList{"6.0"} << "6.0";
        }
    }
    void recordCurrentVersion()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, stored);
        QFETCH(QString, recorded);
        TempDatabase t(engine);
        runLadder(t.db());
        exec(t.db(), "DELETE FROM Version");
        for (const QString &v : stored)
            exec(t.db(), "INSERT INTO Version (Version) VALUES (?)", {v});
        SchemaUpdate(t.db()).recordCurrentVersion();
        QCOMPARE(column(t.db(), "SELECT Version FROM Version"), QStringList{recorded});
        const Run r = runLadder(t.db());
        QVERIFY(r.failed.isEmpty());
        QVERIFY(r.unknown.isEmpty());
    }

private:
    // A database as the programs made it before these columns were widened,
    // the summary and its view as the ladder created them then, a row in each
    // narrow table and an operator. Returns the student's id.
    static qint64 createOldLayout(const QSqlDatabase &db)
    {
        const QMap<QString, QMap<QString, QString>> old{
            {"eva_read_score", {{"end1", "numeric(7,3)"}, {"end2", "numeric(7,3)"}}},
            {"xj_student_info", {{"exam_placecode", "varchar(3)"}}},
            {"eva_read_sumscore", {{"teacher_name", "varchar(10)"}, {"course_name", "varchar(10)"}, {"class_code", "varchar(50)"}}}};
        for (const TableDef &def : SchemaRegistry::tables())
            createOldTable(db, def, old.value(def.name));
        runLadder(db);
        exec(db, "DROP VIEW VTeacherScore");
        exec(db, "DROP TABLE eva_read_sumscore");
        createOldTable(db, SchemaUpdate::summaryTable(), old.value("eva_read_sumscore"));
        exec(db, SchemaUpdate(db).secondStepStatements().first());

        exec(db, "INSERT INTO eva_read_score (id, class_code, course_name, x1a, end1, end2, x20) "
                 "VALUES ('0001', '200601', '语文', 60, 6000, 60, 5)");
        exec(db, "INSERT INTO xj_student_info (stud_code, stud_name, exam_placecode, exam_code) VALUES ('01', '张三', '123', '0101')");
        exec(db, "INSERT INTO eva_teacher_sumscore (id, course_name, all_score) VALUES ('0001', '思想品德与社会', 90)");
        exec(db, "INSERT INTO eva_read_sumscore (id, teacher_name, course_name, class_code, x1a) "
                 "VALUES ('0001', '买买提明', '思想品德与社会', '0102', 7)");
        exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('alice', 'x', '5', '1')");
        return scalar(db, "SELECT id FROM xj_student_info").toLongLong();
    }
    // The types of the columns an older database held narrower.
    static QStringList widenedTypes(const QSqlDatabase &db)
    {
        QStringList out;
        for (const auto &[table, name] : QList<std::pair<QString, QString>>{{"eva_read_score", "end1"},
                                                                             {"eva_read_score", "end2"},
                                                                             {"xj_student_info", "exam_placecode"},
                                                                             {"eva_read_sumscore", "teacher_name"},
                                                                             {"eva_read_sumscore", "course_name"},
                                                                             {"eva_read_sumscore", "class_code"},
                                                                             {"eva_read_sumscore", "grade_code"}})
            out << table + "." + name + " " + storedType(db, table, name);
        return out;
    }
    static inline const QStringList kOldTypes{
        "eva_read_score.end1 numeric(7,3)",          "eva_read_score.end2 numeric(7,3)",
        "xj_student_info.exam_placecode varchar(3)", "eva_read_sumscore.teacher_name varchar(10)",
        "eva_read_sumscore.course_name varchar(10)", "eva_read_sumscore.class_code varchar(50)",
        "eva_read_sumscore.grade_code varchar(4)"};
    static inline const QStringList kWideTypes{
        "eva_read_score.end1 numeric(18,3)",          "eva_read_score.end2 numeric(18,3)",
        "xj_student_info.exam_placecode varchar(10)", "eva_read_sumscore.teacher_name varchar(20)",
        "eva_read_sumscore.course_name varchar(20)",  "eva_read_sumscore.class_code varchar(200)",
        "eva_read_sumscore.grade_code varchar(4)"};
    // The rows of the older database, one line each (whole numbers as integers on both engines).
    static QStringList keptRows(const QSqlDatabase &db)
    {
        QStringList out;
        for (const char *sql : {"SELECT id, class_code, x1a, CAST(end1 AS INTEGER), CAST(end2 AS INTEGER), x20 "
                                "FROM eva_read_score",
                                "SELECT stud_code, stud_name, exam_placecode, exam_code FROM xj_student_info",
                                "SELECT id, teacher_name, course_name, class_code, x1a FROM eva_read_sumscore",
                                "SELECT id, course_name, CAST(all_score AS INTEGER), x1a FROM VTeacherScore",
                                "SELECT operator, module_code FROM pub_operator"}) {
            QSqlQuery q = exec(db, QString::fromUtf8(sql));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                out << values.join('|');
            }
        }
        return out;
    }
    static inline const QStringList kOldRows{"0001|200601|60|6000|60|5", "01|张三|123|0101",
                                             "0001|买买提明|思想品德与社会|0102|7", "0001|思想品德与社会|90|7",
                                             "alice|5"};

private slots:
    // A database made by the programs before a column was widened keeps its
    // rows, indexes and the view over the summary, and gets the wider columns.
    void olderDatabaseGetsWiderColumns_data() { testsupport::addEngineRows(); }
    void olderDatabaseGetsWiderColumns()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        const QSqlDatabase db = t.db();
        const qint64 studentId = createOldLayout(db);
        QCOMPARE(widenedTypes(db), kOldTypes);
        QCOMPARE(keptRows(db), kOldRows);

        QCOMPARE(widenNarrowColumns(db).size(), 6);
        QCOMPARE(widenedTypes(db), kWideTypes);
        QCOMPARE(keptRows(db), kOldRows);

        // Rows, the columns the ladder added, keys and indexes are kept.
        QCOMPARE(scalar(db, "SELECT end1 FROM eva_read_score").toDouble(), 6000.0);
        QCOMPARE(scalar(db, "SELECT x20 FROM eva_read_score").toInt(), 5);
        QCOMPARE(scalar(db, "SELECT exam_placecode FROM xj_student_info WHERE id = ?", {studentId}).toString(), QString("123"));
        exec(db, "INSERT INTO xj_student_info (stud_code, exam_placecode) VALUES ('02', '1000')");
        QVERIFY(scalar(db, "SELECT id FROM xj_student_info WHERE stud_code = '02'").toLongLong() > studentId);
        const QString indexes = engine == "sqlite"
                                    ? "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"
                                    : "SELECT count(*) FROM pg_indexes WHERE tablename = ? AND indexname LIKE 'ix_%'";
        QCOMPARE(scalar(db, indexes, {"xj_student_info"}).toInt(), 4);
        QCOMPARE(scalar(db, indexes, {"eva_read_score"}).toInt(), 1);

        // The view reads the wider summary; what the roll holds now fits on both engines.
        exec(db, "UPDATE eva_read_sumscore SET teacher_name = '阿卜杜热合曼·买买提明', class_code = ?", {QString(200, '1')});
        QSqlQuery q = exec(db, "SELECT x1a FROM VTeacherScore WHERE id = '0001'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        exec(db, "UPDATE eva_read_score SET end1 = 999999999999999.999");

        // Once wide, nothing more to do; a column wider than declared is never narrowed.
        QVERIFY(widenNarrowColumns(db).isEmpty());
        if (engine == "postgres")
            exec(db, "ALTER TABLE xj_student_info ALTER COLUMN exam_placecode TYPE varchar(30)");
        QVERIFY(widenNarrowColumns(db).isEmpty());
    }

    // A program started on an older database finds the wider columns and its rows.
    void programStartWidensOlderDatabase_data() { testsupport::addEngineRows(); }
    void programStartWidensOlderDatabase()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine, false);
        Session::setProgram(ProgramInfo::meritBoard());
        createOldLayout(t.db());
        QCOMPARE(widenedTypes(t.db()), kOldTypes);

        QVERIFY(prepareDatabase(nullptr));
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::last().text));
        QCOMPARE(widenedTypes(t.db()), kWideTypes);
        QCOMPARE(keptRows(t.db()), kOldRows);
    }

    // A new database is made wide from the start: nothing to widen.
    void freshDatabaseIsWideAlready_data() { testsupport::addEngineRows(); }
    void freshDatabaseIsWideAlready()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        runLadder(t.db());
        QVERIFY(widenNarrowColumns(t.db()).isEmpty());
        QCOMPARE(storedType(t.db(), "eva_read_sumscore", "teacher_name"), QString("varchar(20)"));
    }

    void updateWindowShowsFailedStatementsWithTheirText()
    {
        TempDatabase t("sqlite");
        runLadder(t.db());
        exec(t.db(), "UPDATE Version SET Version = '5.00.09'");
        TUpdateDatabaseForm::runIfNeeded(nullptr, t.db());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().caption, QString("错误！"));
        QCOMPARE(MessageBox::last().icon, MsgIcon::Error);
        QVERIFY(MessageBox::last().text.contains(":CREATE VIEW VTeacherScore"));
        MessageBox::clear();
        TUpdateDatabaseForm::runIfNeeded(nullptr, t.db());
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

QTEST_MAIN(SchemaTest)
#include "tst_schema.moc"
