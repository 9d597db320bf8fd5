/*
 * Checks, for each engine row that testsupport::addEngineRows supplies, that the schema a fresh
 * TempDatabase builds holds the register tables and keeps their keys and widths. The first test
 * writes the widest codes and a 50-character class name, reads them back unchanged, and expects
 * duplicate grade or class codes to throw DbError. The second drops the class-code index on
 * xj_new_student_info and expects createMissingTables to put it back while returning an empty
 * result.
 */
#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace frame;
using testsupport::TempDatabase;

class StudentTablesTest : public QObject {
    Q_OBJECT
private slots:
    void registerTablesHoldWhatTheWindowsWrite_data() { testsupport::addEngineRows(); }
    void registerTablesHoldWhatTheWindowsWrite()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Every listed table must exist before any insert below runs; the table name doubles as
        // the failure message.
        for (const char *name : {"xj_grade_info", "xj_class_info", "xj_student_info", "xj_new_student_info",
                                 "xj_group_kind", "xj_change_stud_info", "xj_grad_stud_info", "xj_resume",
                                 "xj_stud_gain", "ac_grade_group"})
            QVERIFY2(tableExists(db, name), name);

        // The longest codes a layout allows, and a class name as long as the dialog takes.
        const QString longName(50, QChar(0x73ed));
        // This class row uses the same grade and class codes as the student row below, so the
        // later class insert of ("0102", "01020304") collides with it.
        exec(db, "INSERT INTO xj_class_info (grade_code, class_code, class_name, class_prsnum) VALUES (?, ?, ?, ?)",
             {"0102", "01020304", longName, 0});
        exec(db, "INSERT INTO xj_student_info (grade_code, class_code, stud_code, class_name, all_score, stud_sex) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
             {"0102", "01020304", "01020304", longName, 123.4, "男"});
        QCOMPARE(scalar(db, "SELECT class_name FROM xj_student_info").toString(), longName);
        QCOMPARE(scalar(db, "SELECT all_score FROM xj_student_info").toDouble(), 123.4);
        // The insert gives no id, so a positive value shows the table generates one itself.
        QVERIFY(scalar(db, "SELECT id FROM xj_student_info").toInt() > 0);

        // Grade and class codes are keys of their lists.
        exec(db, "INSERT INTO xj_grade_info (grade_code, grade_name) VALUES (?, ?)", {"0101", "初一"});
        // Grade "0101" was inserted on the line above, so this second insert must be refused as a
        // duplicate key.
        QVERIFY_THROWS_EXCEPTION(DbError, exec(db, "INSERT INTO xj_grade_info (grade_code, grade_name) VALUES (?, ?)",
                                               {"0101", "again"}));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 exec(db, "INSERT INTO xj_class_info (grade_code, class_code) VALUES (?, ?)",
                                      {"0102", "01020304"}));
    }

    // A database made before the division's class index was declared gets it at the next start.
    void olderDatabaseGetsTheClassIndex_data() { testsupport::addEngineRows(); }
    void olderDatabaseGetsTheClassIndex()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        const QString index = "ix_xj_new_student_info_class_code";
        // Each engine lists its indexes differently: PostgreSQL in pg_indexes for the current
        // schema, SQLite in sqlite_master rows of type 'index'.
        const QString held = t.isPostgres()
            ? "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"
            : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?";
        QCOMPARE(scalar(db, held, {index}).toInt(), 1);
        exec(db, "DROP INDEX " + index);
        QCOMPARE(scalar(db, held, {index}).toInt(), 0);
        // Here the table already exists and only its index is gone, so createMissingTables has to
        // restore indexes as well as tables.
        QVERIFY(createMissingTables(db).isEmpty());
        QCOMPARE(scalar(db, held, {index}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(StudentTablesTest)
#include "tst_tables.moc"
