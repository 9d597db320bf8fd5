/*
 * Tests the timetable's grid helpers, first as pure functions and then against a temporary
 * database. Slot keys join a lesson hour and a weekday into two digits that also name grid
 * columns, and class keys join a grade and a class number. The database tests check that each
 * backup table has the same columns as its live table. They also cover what prepare_grid_rows
 * builds from the plan rows of fixture::addPlan, and how teacher_busy, free_cell and the lesson
 * writers read and change those rows. Each slot with a _data partner runs once per engine row from
 * addEngineRows, and each database test calls prepare_grid_rows before it writes or queries cells.
 */
#include "TimetableFixture.h"
#include "timetable/GridOps.h"
#include "timetable/SlotKey.h"

#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "tests/support/TempDatabase.h"

#include <QSqlRecord>
#include <QTest>

using namespace timetable;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

class GridTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an hour and a day with the key expected; an empty key marks a pair that must
    // be refused.
    void slotKeys_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("key");
        QTest::newRow("second lesson Wednesday") << 2 << 3 << "23";
        QTest::newRow("fifth lesson Monday") << 5 << 1 << "51";
        // Hour 9 and day 7 are the largest accepted, so hour 10 and day 8 below must throw, and so
        // must 0 for either part.
        QTest::newRow("largest") << 9 << 7 << "97";
        QTest::newRow("no lesson 0") << 0 << 1 << "";
        QTest::newRow("no lesson 10") << 10 << 1 << "";
        QTest::newRow("no day 8") << 1 << 8 << "";
        QTest::newRow("no day 0") << 1 << 0 << "";
    }
    void slotKeys()
    {
        QFETCH(int, hour);
        QFETCH(int, day);
        QFETCH(QString, key);
        // An empty expected key means slot_key must throw std::out_of_range, and the column-name
        // checks are skipped for that row.
        if (key.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, slot_key(hour, day));
            return;
        }
        QCOMPARE(slot_key(hour, day), key);
        // The column names reuse the key: hour 2, day 3 gives "23", so the columns are "day23" and
        // "class23".
        QCOMPARE(dayColumn({hour, day}), "day" + key);
        QCOMPARE(classColumn({hour, day}), "class" + key);
    }

    void classKeys()
    {
        // Spaces around both parts are dropped before joining: "初一  " and " 03" give "初一03".
        QCOMPARE(class_key("初一  ", " 03"), QString("初一03"));
        // Here the grade is everything before the trailing two-digit class number "03".
        QCOMPARE(gradeOfClassKey("高二文03"), QString("高二文"));
        QCOMPARE(classNumberOfClassKey("高二文03"), QString("03"));
        // The second class adds only its number to the first key: "初一01" and "初一02" give "初一0102".
        QCOMPARE(combined_pe_cell("初一01", "初一02"), QString("初一0102"));
        // Only a null or an empty string counts as free; a single space or the text "空课" is a
        // taken cell.
        QVERIFY(isFreeCell(QString()));
        QVERIFY(isFreeCell(""));
        QVERIFY(!isFreeCell(" "));
        QVERIFY(!isFreeCell("空课"));
    }

    // Backups are filled with "select *": same columns, same order, on both engines.
    void backupsMatchTheirTables_data() { testsupport::addEngineRows(); }
    void backupsMatchTheirTables()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QList<QPair<QString, QString>> pairs{{"pk_class_course", "pk_class_course_bak"},
                                                   {"pk_teacher_course_t", "pk_teacher_course_t_bak"},
                                                   {"pk_teach_course_result", "pk_teach_course_result_bak"}};
        for (const auto &[table, backup] : pairs) {
            const QSqlRecord a = t.db().record(table);
            const QSqlRecord b = t.db().record(backup);
            // A table without columns would pass the comparisons below with nothing compared, so
            // each live table must have columns.
            QVERIFY2(a.count() > 0, qPrintable(table));
            QCOMPARE(b.count(), a.count());
            for (int i = 0; i < a.count(); ++i)
                QCOMPARE(b.fieldName(i), a.fieldName(i));
        }
        // 63 = 9 hours × 7 days, the full range of slot keys, with two columns per slot on top of
        // the fixed columns of each table.
        QCOMPARE(t.db().record("pk_class_course").count(), 3 + 2 * 63);
        QCOMPARE(t.db().record("pk_teacher_course_t").count(), 2 + 2 * 63);

        fixture::addPlan(t.db(), "初一", "01", "语文", "张三", 5);
        prepare_grid_rows(t.db());
        // Slot {9, 7} is the last slot, so the copy is checked at the far end of the column order.
        write_lesson(t.db(), "初一01", {9, 7}, "张三", "语文", "初一");
        // SELECT * copies by position; the reads below show each value lands under the same column
        // name in the backup.
        exec(t.db(), "INSERT INTO pk_class_course_bak SELECT * FROM pk_class_course");
        exec(t.db(), "INSERT INTO pk_teacher_course_t_bak SELECT * FROM pk_teacher_course_t");
        exec(t.db(), "INSERT INTO pk_teach_course_result_bak SELECT * FROM pk_teach_course_result");
        QCOMPARE(scalar(t.db(), "SELECT day97 FROM pk_class_course_bak WHERE class_code = ?", {"初一01"}).toString(),
                 QString("语文"));
        QCOMPARE(scalar(t.db(), "SELECT class97 FROM pk_teacher_course_t_bak").toString(), QString("初一01"));
        // The id column is copied as it is, not renumbered.
        QCOMPARE(scalar(t.db(), "SELECT id FROM pk_teach_course_result_bak").toInt(),
                 scalar(t.db(), "SELECT id FROM pk_teach_course_result").toInt());
    }

    void prepareGridRows_data() { testsupport::addEngineRows(); }
    void prepareGridRows()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
        fixture::addPlan(db, "初一", "01", "数学", "李四", 5);
        fixture::addPlan(db, "初一", "02", "语文", "张三", 5);
        fixture::addPlan(db, "初二", "01", "语文", "张三", 5);
        // Only 初一02 gets a pk_class row, so only it has a head teacher to copy.
        exec(db, "INSERT INTO pk_class (grade_name, class_code, teacher) VALUES ('初一', '02', '王五')");
        prepare_grid_rows(db);
        // The second call must add no duplicate rows: the lists below would grow if it did.
        prepare_grid_rows(db);
        // One row per planned class, keyed as grade plus class, even though 初一01 has two courses.
        QCOMPARE(frame::column(db, "SELECT class_code FROM pk_class_course ORDER BY class_code"),
                 (QStringList{"初一01", "初一02", "初二01"}));
        // One row per grade and teacher: 张三 teaches in both grades, so he has two rows.
        QCOMPARE(frame::column(db, "SELECT grade_name || teacher FROM pk_teacher_course_t ORDER BY 1"),
                 (QStringList{"初一张三", "初一李四", "初二张三"}));
        QCOMPARE(scalar(db, "SELECT charge_teacher FROM pk_class_course WHERE class_code = '初一02'").toString(),
                 QString("王五"));
        // 初一01 has no pk_class row, so its charge_teacher stays null.
        QVERIFY(scalar(db, "SELECT charge_teacher FROM pk_class_course WHERE class_code = '初一01'").isNull());
    }

    // A teacher is busy in a slot when any grade has him there, and when his
    // teacher cell of any grade is kept free.
    void teacherBusyLooksAtEveryGrade_data() { testsupport::addEngineRows(); }
    void teacherBusyLooksAtEveryGrade()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The quote in the name must not stop the name from matching in queries.
        fixture::addPlan(db, "初一", "01", "语文", "O'Brien", 5);
        fixture::addPlan(db, "初二", "01", "语文", "O'Brien", 5);
        prepare_grid_rows(db);
        QVERIFY(!teacher_busy(db, {1, 1}, "O'Brien"));
        // The lesson is in 初二 only, yet teacher_busy is called without a grade and must still see
        // it.
        write_lesson(db, "初二01", {1, 1}, "O'Brien", "语文", "初二");
        QVERIFY(teacher_busy(db, {1, 1}, "O'Brien"));
        QVERIFY(!teacher_busy(db, {1, 2}, "O'Brien"));
        // A kept-free mark "空班" in the teacher's 初一 cell at hour 2, day 2 also counts as busy.
        fixture::setTeacherCell(db, "初一", "O'Brien", 2, 2, "空班", "");
        QVERIFY(teacher_busy(db, {2, 2}, "O'Brien"));
        // "O" must not match "O'Brien": the name is compared whole, not as a prefix.
        QVERIFY(!teacher_busy(db, {2, 2}, "O"));
    }

    void freeCell_data() { testsupport::addEngineRows(); }
    void freeCell()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addPlan(db, "初一", "01", "语文", "张三", 5);
        prepare_grid_rows(db);
        QVERIFY(free_cell(db, "初一01", {1, 1}));
        // An empty cell is free, while "空课" and blanks below are taken.
        fixture::setCell(db, "初一01", 1, 2, "", "");
        QVERIFY(free_cell(db, "初一01", {1, 2}));
        fixture::setCell(db, "初一01", 1, 3, "空课", "");
        QVERIFY(!free_cell(db, "初一01", {1, 3}));
        fixture::setCell(db, "初一01", 1, 4, "  ", "");
        QVERIFY(!free_cell(db, "初一01", {1, 4}));
        // A class with no grid row is never reported free.
        QVERIFY(!free_cell(db, "初一09", {1, 1}));
    }

    void writeLessonAndCombinedPe_data() { testsupport::addEngineRows(); }
    void writeLessonAndCombinedPe()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // One teacher gives PE to two classes of the same grade, two lessons each.
        fixture::addPlan(db, "初一", "01", "体育", "赵六", 2);
        fixture::addPlan(db, "初一", "02", "体育", "赵六", 2);
        prepare_grid_rows(db);
        write_lesson(db, "初一01", {3, 4}, "赵六", "体育", "初一");
        // The second PE class joins the teacher's cell that write_lesson filled, instead of
        // replacing it.
        write_combined_pe(db, "初一02", {3, 4}, "赵六", "初一");
        QCOMPARE(fixture::cell(db, "初一01", 3, 4).course, QString("体育"));
        QCOMPARE(fixture::cell(db, "初一02", 3, 4).teacher, QString("赵六"));
        const fixture::TeacherCell tc = fixture::teacherCell(db, "初一", "赵六", 3, 4);
        // The teacher cell holds both classes as one combined key.
        QCOMPARE(tc.cls, QString("初一0102"));
        QCOMPARE(tc.course, QString("体育"));
    }
};

QTEST_GUILESS_MAIN(GridTest)
#include "tst_grid.moc"
