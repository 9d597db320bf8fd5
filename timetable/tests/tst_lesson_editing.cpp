// Placing and clearing lessons by hand on both sides, backup, restore and
// initialise of a grade, on both engines.
#include "TimetableFixture.h"
#include "timetable/GradeTimetable.h"
#include "timetable/GridOps.h"
#include "timetable/LessonEditing.h"
#include "timetable/RandomSource.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace timetable;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

namespace {

// Grade 初一 with three classes, grade 初二 with one. 张三 teaches in both grades,
// 王五 PE to all of 初一 and to 初二, and music in 初一03.
void buildSchool(const QSqlDatabase &db)
{
    // readWeekSize in weekSize below reads the second and third numbers back as days and hours.
    fixture::addGrade(db, "初一", 5, 7, 4);
    fixture::addGrade(db, "初二", 5, 7, 4);
    struct Row {
        const char *grade, *cls, *course, *teacher;
        int hours;
    };
    // 初一02 has no 语文 and only 初二01 has 数学, so refusals for unplanned pairs can be tested; 美术 has a
    // single lesson, so it runs out after one placement.
    const Row rows[] = {{"初一", "01", "语文", "张三", 5}, {"初一", "03", "语文", "张三", 5},
                        {"初一", "01", "体育", "王五", 2}, {"初一", "02", "体育", "王五", 2},
                        {"初一", "03", "体育", "王五", 2}, {"初一", "03", "音乐", "王五", 1},
                        {"初一", "02", "数学", "李四", 4}, {"初一", "02", "美术", "赵六", 1},
                        {"初二", "01", "数学", "张三", 4}, {"初二", "01", "体育", "王五", 2}};
    for (const Row &r : rows)
        fixture::addPlan(db, r.grade, r.cls, r.course, r.teacher, r.hours);
    // Head teachers are named "班主任" plus the class number, so initialise can check "班主任01" as the
    // charge teacher.
    for (const char *cls : {"01", "02", "03"})
        exec(db, "INSERT INTO pk_class (grade_name, class_code, teacher) VALUES ('初一', ?, ?)",
             {cls, QString("班主任") + cls});
    // The grid rows are built after the plan and the classes, so they pick up both.
    prepare_grid_rows(db);
}

// The first digit is the hour and the rest the day: "23" gives hour 2, day 3.
Slot slotOf(const QString &key) { return {key.left(1).toInt(), key.mid(1).toInt()}; }

// One step of a test script: "C 初一01 11 语文" chooses a course in a class cell,
// "T 张三 11 初一01" a class in a teacher cell, "CK"/"CX" keep free or clear a
// class cell, "TK"/"TX" a teacher cell. Returns the refusal.
QString run(const QSqlDatabase &db, const QString &step)
{
    // The tokens are kind, class key or teacher, slot key, and then, for C and T only, a course or
    // a class key.
    const QStringList p = step.split(' ');
    const Slot s = slotOf(p.at(2));
    EditResult r;
    // Any kind other than C, T, CK or CX falls to the teacher-side clear, where only "TK" keeps
    // the cell free and anything else clears it.
    if (p[0] == "C")
        r = chooseClassCourse(db, p[1], s, p[3]);
    else if (p[0] == "T")
        r = chooseTeacherClass(db, p[1], s, p[3]);
    else if (p[0] == "CK" || p[0] == "CX")
        r = clearClassLesson(db, p[1], s, p[0] == "CK" ? ClearKind::KeepFree : ClearKind::Clear);
    else
        r = clearTeacherLesson(db, p[1], s, p[0] == "TK" ? ClearKind::KeepFree : ClearKind::Clear);
    // An empty refusal means the step was accepted.
    return r.refusal;
}

// The message names whatever holds the conflicting cell: a class key from the class side, or the
// teacher or free mark found in the class cell from the teacher side.
QString conflict(const QString &t, const QString &other)
{
    return t + " 教师在本班与" + other + "之间有冲突，不能在此排课！";
}

} // namespace

class LessonEditingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a teacher cell, its grade, the class keys it holds, and the text left when
    // the grade's class 02 is taken out.
    void combinedCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("without02");
        QTest::newRow("one class") << "初一02" << "初一" << QStringList{"初一02"} << "";
        QTest::newRow("two classes") << "初一0102" << "初一" << QStringList{"初一01", "初一02"} << "初一01";
        // Keys come back in the order they appear in the cell, not sorted.
        QTest::newRow("first taken out") << "初一0201" << "初一" << QStringList{"初一02", "初一01"} << "初一01";
        // The digits inside "高2002级" belong to the grade, so only the trailing pairs of digits
        // become class numbers.
        QTest::newRow("digits in the grade name")
            << "高2002级0102" << "高2002级" << QStringList{"高2002级01", "高2002级02"} << "高2002级01";
        // The kept-free mark holds no class.
        QTest::newRow("kept free") << "空班" << "初一" << QStringList{} << "";
        // A cell of another grade comes back whole as one key, and taking out 初一02 leaves it
        // unchanged.
        QTest::newRow("not of the grade") << "初二01" << "初一" << QStringList{"初二01"} << "初二01";
    }
    void combinedCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, grade);
        QFETCH(QStringList, keys);
        QFETCH(QString, without02);
        QCOMPARE(classKeysOfTeacherCell(cell, grade), keys);
        QCOMPARE(cellWithoutClass(cell, grade, grade + "02"), without02);
    }

    // Each step of `setup` succeeds; `step` gives `refusal` (empty: accepted) and the grids stay consistent.
    void placeAndClear_data()
    {
        // The engine comes first in every row, so each case runs on every engine.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("refusal");
        // These are the exact refusal texts shown to the clerk.
        const QString noMatch = "没有此课程与教师的匹配！", taken = "当前位置有课，请先清空，再加入";
        for (const QString &e : testsupport::engines()) {
            // The row helper puts the engine into the row name, so names stay unique across
            // engines, and streams it as the first column.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(e + ": " + name)) << e; };
            // class side
            row("class: a course not planned") << QStringList{} << "C 初一01 11 化学" << noMatch;
            // 美术 has one lesson in 初一02; after it is placed none remain, and the refusal is the
            // same as for an unplanned course.
            row("class: all lessons placed") << QStringList{"C 初一02 11 美术"} << "C 初一02 12 美术" << noMatch;
            row("class: cell taken") << QStringList{"C 初一01 11 语文"} << "C 初一01 11 体育" << taken;
            // A cell kept free counts as taken, just like a cell holding a lesson.
            row("class: cell kept free") << QStringList{"CK 初一01 11"} << "C 初一01 11 语文" << taken;
            row("class: teacher busy in the grade") << QStringList{"C 初一01 11 语文"} << "C 初一03 11 语文"
                                                    << conflict("张三", "初一01");
            // 张三's 初二 lesson blocks him in 初一 too, and the message names the other grade's class.
            row("class: teacher busy in another grade") << QStringList{"C 初二01 11 数学"} << "C 初一01 11 语文"
                                                        << conflict("张三", "初二01");
            // Two PE classes of the same teacher may share a slot as one combined cell.
            row("class: PE joins PE") << QStringList{"C 初一01 11 体育"} << "C 初一02 11 体育" << "";
            // Only two classes combine: a third is refused, naming the first class already in the
            // cell.
            row("class: a third PE class") << QStringList{"C 初一01 11 体育", "C 初一02 11 体育"} << "C 初一03 11 体育"
                                           << conflict("王五", "初一01");
            // PE joins only PE: the teacher's music lesson in 初一03 blocks it.
            row("class: PE onto another lesson") << QStringList{"C 初一03 11 音乐"} << "C 初一01 11 体育"
                                                 << conflict("王五", "初一03");
            // Combining works only within one grade.
            row("class: PE onto PE of another grade") << QStringList{"C 初二01 11 体育"} << "C 初一01 11 体育"
                                                      << conflict("王五", "初二01");
            row("class: a lesson onto PE") << QStringList{"C 初一01 11 体育"} << "C 初一03 11 音乐"
                                           << conflict("王五", "初一01");
            row("class: clear one of two PE classes") << QStringList{"C 初一01 11 体育", "C 初一02 11 体育"}
                                                      << "CX 初一01 11" << "";
            row("class: keep a lesson's cell free") << QStringList{"C 初一01 11 语文"} << "CK 初一01 11" << "";
            // teacher side
            row("teacher: a class not planned") << QStringList{} << "T 张三 11 初一02" << noMatch;
            row("teacher: cell taken") << QStringList{"T 张三 11 初一01"} << "T 张三 11 初一03" << taken;
            // The teacher side sees 张三's 初二 lesson in slot 11, so his cell there is taken for 初一
            // as well.
            row("teacher: cell taken in another grade") << QStringList{"C 初二01 11 数学"} << "T 张三 11 初一01" << taken;
            // From the teacher side the conflict names who holds the class cell, here the PE
            // teacher 王五.
            row("teacher: class cell has a lesson") << QStringList{"C 初一01 11 体育"} << "T 张三 11 初一01"
                                                    << conflict("张三", "王五");
            row("teacher: class inside a combined cell") << QStringList{"C 初一01 11 体育", "C 初一02 11 体育"}
                                                         << "T 李四 11 初一02" << conflict("李四", "王五");
            // A class cell kept free shows in the message as "空课".
            row("teacher: class cell kept free") << QStringList{"CK 初一01 11"} << "T 张三 11 初一01"
                                                 << conflict("张三", "空课");
            // The teacher's own kept-free mark does not block placing a lesson over it.
            row("teacher: over a kept-free mark") << QStringList{"TK 张三 11"} << "T 张三 11 初一01" << "";
            // Placing 王五 into 初一03 from the teacher side is accepted although his cell holds the
            // combined 01/02 PE, unlike the third PE class refused from the class side.
            row("teacher: PE replaces a combined cell") << QStringList{"C 初一01 11 体育", "C 初一02 11 体育"}
                                                        << "T 王五 11 初一03" << "";
            row("teacher: clear a combined cell") << QStringList{"C 初一01 11 体育", "C 初一02 11 体育"}
                                                  << "TK 王五 11" << "";
            row("teacher: clear a lesson of another grade") << QStringList{"C 初二01 11 数学"} << "TX 张三 11" << "";
            // A kept-free mark set from the teacher side does not block the class side from
            // placing 张三's 初二 lesson in that slot.
            row("class: a lesson over the teacher's kept-free mark") << QStringList{"TK 张三 11"} << "C 初二01 11 数学"
                                                                     << "";
        }
    }
    void placeAndClear()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, setup);
        QFETCH(QString, step);
        QFETCH(QString, refusal);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        // Every setup step must be accepted, so a failure here points at the setup rather than at
        // the step under test.
        for (const QString &s : setup)
            QCOMPARE(run(db, s), QString());
        QCOMPARE(run(db, step), refusal);
        // brokenInvariant returns an empty string when the grids and the plan agree; it is checked
        // after refused steps as well.
        QCOMPARE(fixture::brokenInvariant(db), QString());
    }

    void refusalsComeInOrder_data() { testsupport::addEngineRows(); }
    void refusalsComeInOrder()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        // After these two steps 张三 holds slot 11 in 初一01, and slot 12 of 初一03 is taken, leaving 4
        // of its 5 语文 lessons.
        QCOMPARE(run(db, "C 初一01 11 语文"), QString());
        QCOMPARE(run(db, "C 初一03 12 语文"), QString());
        // A row with nothing left is refused before the taken cell, the taken cell before the busy teacher.
        PlanChoice row = classPlanChoices(db, "初一03").first();
        QCOMPARE(row.course, QString("语文"));
        row.remaining = 0;
        // With nothing remaining, the refusal is "already finished" even though slot 12 is also
        // taken.
        QCOMPARE(placeClassLesson(db, "初一03", {1, 2}, row).refusal, QString("本课程已经排完，不能再排！"));
        row.remaining = 4;
        // With lessons left, the taken cell is reported, although slot 12 of 初一03 holds 张三 too.
        QCOMPARE(placeClassLesson(db, "初一03", {1, 2}, row).refusal, QString("当前位置有课，请先清空，再加入"));
        // The teacher side also reports "already finished" first, although 张三 is busy in slot 11.
        QCOMPARE(placeTeacherLesson(db, "张三", {1, 1}, {0, "初一", "初一03", "语文", "张三", 0}).refusal,
                 QString("本课程已经排完，不能再排！"));
        // None of the refused calls changed the plan: 5 lessons minus the one placed in slot 12
        // leaves 4.
        QCOMPARE(fixture::remaining(db, "初一", "03", "语文"), 4);
    }

    // The combined PE cell: two classes share it, taking one out leaves the other.
    void peCombinedCell_data() { testsupport::addEngineRows(); }
    void peCombinedCell()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        QCOMPARE(run(db, "C 初一02 23 体育"), QString());
        QCOMPARE(run(db, "C 初一01 23 体育"), QString());
        // Classes are listed in the order placed: 02 first, then 01.
        QCOMPARE(fixture::teacherCell(db, "初一", "王五", 2, 3).cls, QString("初一0201"));
        QCOMPARE(run(db, "CX 初一02 23"), QString());
        // Taking 02 out leaves 01 alone in the teacher cell; 02 gets both its lessons back, while
        // 01 keeps 1 of 2.
        QCOMPARE(fixture::teacherCell(db, "初一", "王五", 2, 3).cls, QString("初一01"));
        QCOMPARE(fixture::cell(db, "初一01", 2, 3).course, QString("体育"));
        QCOMPARE(fixture::remaining(db, "初一", "02", "体育"), 2);
        QCOMPARE(fixture::remaining(db, "初一", "01", "体育"), 1);

        // From the teacher side a combined cell goes as a whole, each lesson given back.
        QCOMPARE(run(db, "C 初一03 23 体育"), QString());
        QCOMPARE(run(db, "TX 王五 23"), QString());
        QCOMPARE(fixture::cell(db, "初一01", 2, 3).course, QString());
        QCOMPARE(fixture::cell(db, "初一03", 2, 3).course, QString());
        // Both classes are back to their full 2 PE lessons.
        QCOMPARE(fixture::remaining(db, "初一", "01", "体育"), 2);
        QCOMPARE(fixture::remaining(db, "初一", "03", "体育"), 2);
        QCOMPARE(fixture::brokenInvariant(db), QString());
    }

    // A grade name holding digits: only the class's own number leaves the cell.
    void gradeNameWithDigits_data() { testsupport::addEngineRows(); }
    void gradeNameWithDigits()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The digits in this grade name must not be taken for class numbers.
        const QString g = "高2002级";
        fixture::addGrade(db, g, 5, 7, 4);
        for (const char *cls : {"01", "02"})
            fixture::addPlan(db, g, cls, "体育", "孙七", 2);
        prepare_grid_rows(db);
        QCOMPARE(chooseClassCourse(db, g + "01", {1, 1}, "体育").refusal, QString());
        QCOMPARE(chooseClassCourse(db, g + "02", {1, 1}, "体育").refusal, QString());
        QCOMPARE(clearClassLesson(db, g + "02", {1, 1}, ClearKind::Clear).refusal, QString());
        // Only 02 leaves the combined cell "高2002级0102", leaving 高2002级01; no digits are cut from
        // "2002".
        QCOMPARE(fixture::teacherCell(db, g, "孙七", 1, 1).cls, g + "01");
        QCOMPARE(fixture::brokenInvariant(db), QString());
    }

    // The teacher side shows and writes the teacher's lessons of every grade.
    void teacherSideSpansGrades_data() { testsupport::addEngineRows(); }
    void teacherSideSpansGrades()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        // The teacher side can place 张三 in a class of 初二.
        QCOMPARE(run(db, "T 张三 34 初二01"), QString());
        QCOMPARE(fixture::teacherCell(db, "初二", "张三", 3, 4).cls, QString("初二01"));
        // The lesson is written only to his 初二 row; his 初一 row stays empty.
        QCOMPARE(fixture::teacherCell(db, "初一", "张三", 3, 4).cls, QString());
        // The teacher view reads across grades and finds the 初二 lesson.
        QCOMPARE(teacherCellView(db, "张三", {3, 4}).cls, QString("初二01"));
        // Busy marks read every grade row of the teacher, not only the first.
        QVERIFY(teacherBusyMarks(db, "张三").at(slotIndex(3, 4)));
        QVERIFY(classBusyMarks(db, "初二01").at(slotIndex(3, 4)));
        QVERIFY(!classBusyMarks(db, "初一01").at(slotIndex(3, 4)));
        // 张三 has three plan rows: 语文 in 初一01 and 初一03, and 数学 in 初二01.
        QCOMPARE(teacherPlanChoices(db, "张三").size(), 3);
        // Each planned teacher appears once, although 张三 and 王五 have several rows; the order is
        // compared exactly.
        QCOMPARE(plannedTeachers(db), (QStringList{"张三", "李四", "王五", "赵六"}));
    }

    // Names with quotes and "%" are values like any other.
    void quotedNames_data() { testsupport::addEngineRows(); }
    void quotedNames()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "O'初一", 5, 7, 4);
        fixture::addPlan(db, "O'初一", "01", "语'文%", "张'三", 2);
        prepare_grid_rows(db);
        QCOMPARE(chooseClassCourse(db, "O'初一01", {1, 1}, "语'文%").refusal, QString());
        QCOMPARE(chooseTeacherClass(db, "张'三", {1, 2}, "O'初一01").refusal, QString());
        // Two lessons are planned; one placed from the class side and one from the teacher side
        // leaves 0.
        QCOMPARE(fixture::remaining(db, "O'初一", "01", "语'文%"), 0);
        QCOMPARE(fixture::brokenInvariant(db), QString());
    }

    void backupAndRestore_data() { testsupport::addEngineRows(); }
    void backupAndRestore()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        QCOMPARE(run(db, "C 初一01 11 语文"), QString());
        QCOMPARE(run(db, "C 初二01 12 数学"), QString());
        backupGrade(db, "初一");
        // Both backups are taken in the same state, so the restore below must not be affected by
        // the repeat.
        backupGrade(db, "初一"); // a second backup replaces the first
        // The largest id is kept, so the check below can show that restored rows get ids above it.
        const int maxId = scalar(db, "SELECT max(id) FROM pk_teach_course_result").toInt();
        QCOMPARE(run(db, "CX 初一01 11"), QString());
        QCOMPARE(run(db, "C 初一03 21 语文"), QString());
        // These changes come after the backup, in both grades.
        QCOMPARE(run(db, "C 初二01 13 数学"), QString());

        restoreGrade(db, "初一");
        QCOMPARE(fixture::cell(db, "初一01", 1, 1).course, QString("语文"));
        QCOMPARE(fixture::cell(db, "初一03", 2, 1).course, QString());
        // 初一01 has its slot 11 lesson back, 5 − 1 = 4, and 初一03 gets back the lesson placed after
        // the backup, so it is 5 again.
        QCOMPARE(fixture::remaining(db, "初一", "01", "语文"), 4);
        QCOMPARE(fixture::remaining(db, "初一", "03", "语文"), 5);
        // Both 初二 lessons stay placed: 4 − 2 = 2.
        QCOMPARE(fixture::remaining(db, "初二", "01", "数学"), 2); // the other grade is left alone
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_class_course WHERE grade_name = '初一'").toInt(), 3);
        // Restored rows are inserted anew rather than copied with their old ids.
        QVERIFY(scalar(db, "SELECT min(id) FROM pk_teach_course_result WHERE grade_name = '初一'").toInt() > maxId);
        QCOMPARE(fixture::brokenInvariant(db), QString());

        // A grade never backed up is emptied by a restore.
        restoreGrade(db, "初二");
        // 初二 was never backed up, so its restore leaves neither plan rows nor class rows.
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_teach_course_result WHERE grade_name = '初二'").toInt(), 0);
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_class_course WHERE grade_name = '初二'").toInt(), 0);
    }

    // A restore that fails part-way leaves everything as it was.
    void failedRestoreChangesNothing_data() { testsupport::addEngineRows(); }
    void failedRestoreChangesNothing()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        backupGrade(db, "初一");
        QCOMPARE(run(db, "C 初一01 11 语文"), QString());
        // Without this backup table the restore fails part-way with frame::DbError, after other
        // tables may already have been read.
        exec(db, "DROP TABLE pk_teacher_course_t_bak");
        QVERIFY_THROWS_EXCEPTION(frame::DbError, restoreGrade(db, "初一"));
        QCOMPARE(fixture::cell(db, "初一01", 1, 1).course, QString("语文"));
        QCOMPARE(fixture::remaining(db, "初一", "01", "语文"), 4);
        // 初一 still has its 4 teacher rows: 张三, 王五, 李四 and 赵六.
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_teacher_course_t WHERE grade_name = '初一'").toInt(), 4);
    }

    void initialise_data()
    {
        QTest::addColumn<QString>("engine");
        // When true, 钱八's appointment for 02 语文 is left unconfirmed.
        QTest::addColumn<bool>("teacherMissing");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + ": complete")) << e << false;
            QTest::newRow(qPrintable(e + ": stops for a missing teacher")) << e << true;
        }
    }
    void initialise()
    {
        QFETCH(QString, engine);
        QFETCH(bool, teacherMissing);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        QCOMPARE(run(db, "C 初一01 11 语文"), QString());
        // The weekly hours, 6 for 语文 and 2 for 体育, replace the 5 lessons of the plan, as the
        // remaining count below shows.
        exec(db, "INSERT INTO pk_grade_week_time (grade_name, course, course_hour) VALUES ('初一', '语文', 6), "
                 "('初一', '体育', 2)");
        // Two confirmed PE teachers for 01; 02 has no confirmed 语文 teacher when one is missing.
        const QStringList appoint{"01|语文|张三", "01|体育|王五", "01|体育|孙七", "02|语文|钱八", "02|体育|王五",
                                  "03|语文|张三", "03|体育|王五"};
        for (const QString &a : appoint) {
            const QStringList p = a.split('|');
            // Only 钱八's row loses the confirmation flag "是", and only when a teacher is to be
            // missing.
            const bool confirmed = !(teacherMissing && p[2] == "钱八");
            exec(db, "INSERT INTO pk_appoint (grade_name, class_code, course, course_hour, teacher, flag) "
                     "VALUES ('初一', ?, ?, 0, ?, ?)", {p[0], p[1], p[2], confirmed ? "是" : ""});
        }
        QStringList asked;
        TeachPlanCallbacks callbacks;
        // Only 01 体育 has two confirmed teachers, and it is the only question asked; answering 1
        // picks the second, 孙七, as the result check below shows.
        callbacks.chooseTeacher = [&](const QList<TeacherCandidate> &c) {
            asked << c.first().classCode + c.first().course;
            return 1;
        };
        // Called with grade, class and course; the test records it to check the order of
        // questions.
        callbacks.missingTeacher = [&](const QString &g, const QString &cls, const QString &course) {
            asked << g + cls + course + " missing";
        };
        const TeachPlanResult r = initialiseGrade(db, "初一", callbacks);
        // Initialising stops exactly when a class course has no confirmed teacher.
        QCOMPARE(r.stopped, teacherMissing);
        QCOMPARE(asked, teacherMissing ? QStringList({"01体育", "初一02语文 missing"}) : QStringList({"01体育"}));
        // Complete: 3 classes × 2 courses = 6 rows; stopped at class 02, only 01's two rows are
        // kept.
        QCOMPARE(r.planRows, teacherMissing ? 2 : 6);
        // The grids are rebuilt from the plan: nothing placed, head teachers copied.
        QCOMPARE(fixture::cell(db, "初一01", 1, 1).course, QString());
        // The slot 11 lesson is gone and 初一01 has the 6 weekly 语文 lessons to place.
        QCOMPARE(fixture::remaining(db, "初一", "01", "语文"), 6);
        QCOMPARE(scalar(db, "SELECT teacher FROM pk_teach_course_result WHERE grade_name = '初一' AND class_code = '01' "
                        "AND course = '体育'")
                     .toString(),
                 QString("孙七"));
        // When stopped, only the class done before the stop gets a grid row.
        QCOMPARE(gradeClassKeys(db, "初一"), teacherMissing ? QStringList{"初一01"} : QStringList({"初一01", "初一02", "初一03"}));
        QCOMPARE(scalar(db, "SELECT charge_teacher FROM pk_class_course WHERE class_code = '初一01'").toString(),
                 QString("班主任01"));
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_teacher_course_t WHERE grade_name = '初一'").toInt(),
                 teacherMissing ? 2 : 4);
        // 初二 is untouched and keeps its one class row.
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_class_course WHERE grade_name = '初二'").toInt(), 1);
        QCOMPARE(fixture::brokenInvariant(db), QString());
    }

    void weekSize_data() { testsupport::addEngineRows(); }
    void weekSize()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        fixture::addGrade(t.db(), "初一", 6, 8, 4);
        fixture::addGrade(t.db(), "初二", 0, 0, 0);
        WeekSize size{5, 7};
        // A grade with zero days and hours is refused, and the size passed in stays unchanged:
        // days is still 5.
        QVERIFY(!readWeekSize(t.db(), "初二", &size));
        QCOMPARE(size.days, 5);
        QVERIFY(readWeekSize(t.db(), "初一", &size));
        QCOMPARE(size.days, 6);
        QCOMPARE(size.hours, 8);
    }

    // Random place and clear sequences from both sides keep the grids and the plan in step.
    void randomEditsKeepInvariants_data() { testsupport::addEngineRows(); }
    void randomEditsKeepInvariants()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildSchool(db);
        const QStringList classes{"初一01", "初一02", "初一03", "初二01"};
        const QStringList teachers{"张三", "王五", "李四", "赵六"};
        // A fixed seed makes every run take the same steps, so a failure can be repeated.
        RandomSource random(20261213);
        int accepted = 0;
        for (int i = 0; i < 300; ++i) {
            // Hour and day each come from 1–2, giving 4 slots for all 300 steps.
            const Slot s{1 + random.below(2), 1 + random.below(2)}; // few slots, many collisions
            QString step;
            // Cases 0 and 1 choose a course from the class side, 2 a class from the teacher side,
            // 3 clears a class cell, and 4 and 5 clear a teacher cell.
            switch (random.below(6)) {
            case 0:
            case 1: {
                const QString cls = classes[random.below(classes.size())];
                const QList<PlanChoice> rows = classPlanChoices(db, cls);
                // A class with no plan rows skips this round without a step.
                if (rows.isEmpty())
                    continue;
                step = "C " + cls + " " + slot_key(s) + " " + rows[random.below(rows.size())].course;
                break;
            }
            case 2: {
                const QString teacher = teachers[random.below(teachers.size())];
                const QList<PlanChoice> rows = teacherPlanChoices(db, teacher);
                if (rows.isEmpty())
                    continue;
                step = "T " + teacher + " " + slot_key(s) + " " + rows[random.below(rows.size())].classKey;
                break;
            }
            case 3:
                step = QString(random.below(2) ? "CK " : "CX ") + classes[random.below(classes.size())] + " " + slot_key(s);
                break;
            default:
                step = QString(random.below(2) ? "TK " : "TX ") + teachers[random.below(teachers.size())] + " " +
                       slot_key(s);
            }
            // Counts the accepted steps, whose refusal is empty.
            accepted += run(db, step).isEmpty();
            const QString broken = fixture::brokenInvariant(db);
            // The invariants are checked after every step, and the message names the step that
            // broke them.
            QVERIFY2(broken.isEmpty(), qPrintable(step + ": " + broken));
        }
        // More than 50 accepted steps shows the run did more than collect refusals.
        QVERIFY(accepted > 50);
    }
};

QTEST_GUILESS_MAIN(LessonEditingTest)
#include "tst_lesson_editing.moc"
