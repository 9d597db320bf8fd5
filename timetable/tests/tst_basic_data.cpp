// The timetable's settings: basic data, lesson times, weekly hours, teacher
// candidates, plan tables, limits and options, on both engines.
#include "TimetableFixture.h"
#include "timetable/Appointments.h"
#include "timetable/ArrangeSettings.h"
#include "timetable/BasicData.h"
#include "timetable/LessonTimes.h"
#include "timetable/Limits.h"
#include "timetable/PlanTables.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>
#include <functional>

using namespace timetable;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

namespace {

// Counts the rows of table that match where. The table name and the where clause are pasted into
// the SQL text, and only binds go in as parameters, so every ? in where needs a value in binds.
// The default where counts every row.
int count(const QSqlDatabase &db, const QString &table, const QString &where = "1 = 1", const QVariantList &binds = {})
{
    return scalar(db, "SELECT count(*) FROM " + table + " WHERE " + where, binds).toInt();
}

// Returns the id that the query yields. Each caller passes a where clause that matches a single
// row of data the test has just built, so the id is not ambiguous.
int idOf(const QSqlDatabase &db, const QString &table, const QString &where, const QVariantList &binds)
{
    return scalar(db, "SELECT id FROM " + table + " WHERE " + where, binds).toInt();
}

// Two grades with a class, a course and a teacher each, the course 体育 in both.
void buildBasics(const QSqlDatabase &db)
{
    // Each save passes id 0 and adds a new row. That gives each grade one class, one course and
    // one teacher, which is the single 初一 row that deletes() looks up in each table.
    for (const QString g : {"初一", "初二"}) {
        QVERIFY(saveGrade(db, 0, g).ok());
        QVERIFY(saveClass(db, 0, g, "01", "班主任", "").ok());
        QVERIFY(saveCourse(db, 0, g, "体育", "副课", "").ok());
        QVERIFY(saveTeacher(db, 0, g, "王五", "体育", "", "").ok());
        // Weekly hours go in by raw SQL at 2, so 体育 has lessons. rebuildCandidates then makes 1
        // class × 1 teacher = 1 candidate per grade, which the two checks below expect.
        exec(db, "INSERT INTO pk_grade_week_time (grade_name, course, course_hour) VALUES (?, '体育', 2)", {g});
    }
    // Gives each grade a lesson-time row. deletes() and weeklyHours() count these pk_course_time
    // rows.
    addMissingLessonTimes(db);
    QCOMPARE(rebuildCandidates(db, "初一"), 1);
    QCOMPARE(rebuildCandidates(db, "初二"), 1);
}

// A save to try against the basic data. refusal is the message the result must carry, and field is
// the field name it must report. Both are empty for an accepted save. name labels the data row,
// and the word "once" in it marks the one case that may leave a row behind.
struct SaveCase {
    const char *name;
    std::function<SaveResult(const QSqlDatabase &)> save;
    const char *refusal;
    const char *field;
};

// Each runs on a database holding buildBasics().
const QList<SaveCase> &saveCases()
{
    // The list is built once and kept, so an index taken in saves_data() finds the same case in
    // saves(). Some cases show behaviour beyond the messages. A grade saved under its own id and
    // name is still refused as a duplicate. A class number may repeat across grades, even for a
    // grade not in pk_grade. Lengths one over the limit are refused: 21 characters for a grade,
    // 101 for duties.
    static const QList<SaveCase> cases{
        {"grade: new", [](auto db) { return saveGrade(db, 0, " 初三 "); }, "", ""},
        {"grade: exists", [](auto db) { return saveGrade(db, 0, "初一"); }, "此年级名称已经存在，不能添加或修改。", "edit_grade"},
        {"grade: changed keeping its name",
         [](auto db) { return saveGrade(db, idOf(db, "pk_grade", "grade_name = ?", {"初一"}), "初一"); },
         "此年级名称已经存在，不能添加或修改。", "edit_grade"},
        {"grade: too long", [](auto db) { return saveGrade(db, 0, QString(21, QChar(0x5E74))); }, "年级名称最多20个字！",
         "edit_grade"},
        {"grade: empty, once", [](auto db) { saveGrade(db, 0, ""); return saveGrade(db, 0, "  "); },
         "此年级名称已经存在，不能添加或修改。", "edit_grade"},
        {"class: new", [](auto db) { return saveClass(db, 0, "初一", "02", "李四", "备注"); }, "", ""},
        {"class: exists", [](auto db) { return saveClass(db, 0, "初一", "01", "李四", ""); },
         "此年级的班级已经存在，不能添加或修改。", "combo_class"},
        {"class: same number in another grade", [](auto db) { return saveClass(db, 0, "初三", "01", "", ""); }, "", ""},
        {"course: new main", [](auto db) { return saveCourse(db, 0, "初一", "语文", "主课", ""); }, "", ""},
        {"course: exists", [](auto db) { return saveCourse(db, 0, "初一", "体育", "副课", ""); },
         "此年级的课程已经存在，不能添加或修改。", "combo_course"},
        {"course: type neither main nor minor", [](auto db) { return saveCourse(db, 0, "初一", "语文", "必修", ""); },
         "类型只能是“主课”或“副课”！", "combo_type"},
        {"teacher: new", [](auto db) { return saveTeacher(db, 0, "初一", "王'五", "体育", "", ""); }, "", ""},
        {"teacher: exists", [](auto db) { return saveTeacher(db, 0, "初一", "王五", "体育", "组长", ""); },
         "此年级的教师和课程已经存在，不能添加或修改。", "edit_teacher"},
        {"teacher: too long duties", [](auto db) { return saveTeacher(db, 0, "初一", "赵六", "体育", QString(101, 'x'), ""); },
         "工作职能最多100个字！", "edit_cando"},
        {"prep meeting: no lesson number",
         [](auto db) { return savePrepMeeting(db, 0, {"初一", "体育", "一", "上午", "", ""}); }, "节次必须是数字！", "combo_hour"},
        {"plan row: no weekly lessons",
         [](auto db) { return savePlanRow(db, 0, {"初一", "体育", "01", "王五"}, ""); }, "请选择周课时数！",
         "combo_week_hour"},
    };
    return cases;
}

} // namespace

class BasicDataTest : public QObject {
    Q_OBJECT
private slots:
    // Adds one row per engine and case. The row carries the case's index into saveCases(), which
    // saves() looks up again.
    void saves_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        for (const QString &e : testsupport::engines())
            for (int i = 0; i < saveCases().size(); ++i)
                QTest::newRow(qPrintable(e + ": " + saveCases()[i].name)) << e << i;
    }
    void saves()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        // Every row gets its own database, so the counts below start from buildBasics() alone.
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildBasics(db);
        // These are the tables any case in saveCases() can write to, so a single summed count
        // before and after shows whether the save wrote anything.
        const QStringList tables{"pk_grade", "pk_class", "pk_course", "pk_teacher", "pk_prep_course",
                                 "pk_teach_course_result"};
        int before = 0;
        for (const QString &table : tables)
            before += count(db, table);
        const SaveCase &c = saveCases()[index];
        const SaveResult r = c.save(db);
        // Compares with fromUtf8 because the expected messages are UTF-8 literals of type const
        // char*.
        QCOMPARE(r.refusal, QString::fromUtf8(c.refusal));
        QCOMPARE(r.field, QString::fromUtf8(c.field));
        int after = 0;
        for (const QString &table : tables)
            after += count(db, table);
        // A refused save writes nothing; an accepted one adds its row (or two for the empty grade).
        if (!r.ok())
            QVERIFY(after - before <= (QString(c.name).contains("once") ? 1 : 0));
        else
            QCOMPARE(after, before + 1);
    }

    void savedValues_data() { testsupport::addEngineRows(); }
    void savedValues()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildBasics(db);
        // The name is saved trimmed, so exactly one 初三 row exists afterwards.
        QVERIFY(saveGrade(db, 0, " 初三 ").inserted);
        QCOMPARE(count(db, "pk_grade", "grade_name = '初三'"), 1);
        QVERIFY(saveCourse(db, 0, "初一", "语文", "主课", "").ok());
        QVERIFY(saveCourse(db, 0, "初一", "音乐", "副课", "").ok());
        // A new course gets its priority from its type: 3 for 主课 and 4 for 副课.
        QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE course = '语文'").toInt(), 3);
        QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE course = '音乐'").toInt(), 4);
        // A change keeps the priority and moves the row with its key.
        const int music = idOf(db, "pk_course", "course = ?", {"音乐"});
        // Saving with the row's id changes that row in place, with a new grade, name, type and
        // memo, and reports it as not inserted.
        const SaveResult changed = saveCourse(db, music, "初二", "美术", "主课", "新");
        QVERIFY(changed.ok());
        QVERIFY(!changed.inserted);
        // The four columns are joined into one string so a single compare checks all of them.
        QCOMPARE(scalar(db, "SELECT grade_name || course || type || memo FROM pk_course WHERE id = ?", {music}).toString(),
                 QString("初二美术主课新"));
        QCOMPARE(scalar(db, "SELECT pri FROM pk_course WHERE id = ?", {music}).toInt(), 4);
    }

    void nextEntry_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        // nextListEntry returns the entry after current in the list. A value not in the list, such
        // as the typed "3" or an empty string, gives the first entry, "01". The last entry, "25",
        // gives itself.
        QTest::newRow("03 to 04") << "03" << "04";
        QTest::newRow("typed value") << "3" << "01";
        QTest::newRow("last stays") << "25" << "25";
        QTest::newRow("empty") << "" << "01";
    }
    void nextEntry()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QCOMPARE(nextListEntry(classNumbers(), current), next);
        // This check does not use the row's data, so it runs again on every row.
        QCOMPARE(nextListEntry(suggestedCourses(), "语文"), QString("数学"));
    }

    // What each delete takes along; the other grade keeps everything.
    void deletes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("gone"); // tables losing their 初一 rows
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + ": grade")) << e << "pk_grade"
                                                     << QStringList{"pk_grade", "pk_class", "pk_course_time",
                                                                    "pk_grade_week_time", "pk_appoint"};
            QTest::newRow(qPrintable(e + ": class")) << e << "pk_class" << QStringList{"pk_class", "pk_appoint"};
            QTest::newRow(qPrintable(e + ": course")) << e << "pk_course"
                                                      << QStringList{"pk_course", "pk_grade_week_time", "pk_appoint"};
            QTest::newRow(qPrintable(e + ": teacher")) << e << "pk_teacher" << QStringList{"pk_teacher", "pk_appoint"};
        }
    }
    void deletes()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QStringList, gone);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildBasics(db);
        // Each table holds exactly one 初一 row after buildBasics(), so the id is unambiguous.
        const int id = idOf(db, table, "grade_name = ?", {"初一"});
        if (table == "pk_grade")
            deleteGrade(db, id);
        else if (table == "pk_class")
            deleteClass(db, id);
        else if (table == "pk_course")
            deleteCourse(db, id);
        else
            deleteTeacher(db, id);
        // Each table has one row per grade before the delete. After it, the 初一 count is 0 for the
        // tables in gone and 1 for the rest. A grade delete leaves its courses and teachers, and a
        // class delete leaves the weekly hours.
        for (const QString tab : {"pk_grade", "pk_class", "pk_course", "pk_teacher", "pk_course_time",
                                  "pk_grade_week_time", "pk_appoint"}) {
            QCOMPARE(count(db, tab, "grade_name = '初一'"), gone.contains(tab) ? 0 : 1);
            QCOMPARE(count(db, tab, "grade_name = '初二'"), 1);
        }
    }

    void lessonTimes_data() { testsupport::addEngineRows(); }
    void lessonTimes()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "初一", 6, 8, 4);
        fixture::addGrade(db, "初二", 0, 0, 0);
        // Only grades without a lesson-time row get one. 初一 keeps its 6 days of 8 lessons. 初二 gets
        // the default: 5 days of 7 lessons, 4 in the morning, 3 in the afternoon and none in the
        // evening.
        addMissingLessonTimes(db);
        QCOMPARE(count(db, "pk_course_time"), 2);
        QCOMPARE(count(db, "pk_course_time", "grade_name = '初一' AND week_day = 6 AND day_hour = 8"), 1);
        QCOMPARE(count(db, "pk_course_time",
                       "grade_name = '初二' AND week_day = 5 AND day_hour = 7 AND am_hour = 4 AND pm_hour = 3 "
                       "AND night_hour = 0"),
                 1);
        // An empty string means the lesson times pass every check.
        QCOMPARE(lessonTimeProblem(db), QString());
        // Sets both grades back to the default, including 初一, which had its own values.
        resetLessonTimes(db);
        QCOMPARE(count(db, "pk_course_time", "week_day = 5 AND day_hour = 7"), 2);
    }

    // The close checks, each row breaking the ones from its own on; the first broken one is named.
    void lessonTimeChecks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("problem");
        for (const QString &e : testsupport::engines()) {
            // Row by row, days above 7 are checked before lessons above 9, and both before the sum
            // of the parts. This row breaks all three, yet only the days are named.
            QTest::newRow(qPrintable(e + ": 8 days before 10 lessons"))
                << e << "week_day = 8, day_hour = 10, am_hour = 1" << "每周上课天数不能大于7天";
            QTest::newRow(qPrintable(e + ": 10 lessons")) << e << "day_hour = 10" << "每天上课天数不能大于9节";
            QTest::newRow(qPrintable(e + ": parts do not add up")) << e << "day_hour = 6" << "上下午节数和与每天上课节数不匹配！";
            // The morning has 4 lessons. With the afternoon and evening NULL, the sum is 4 + 0 + 0
            // = 4, which matches day_hour = 4.
            QTest::newRow(qPrintable(e + ": empty parts count as 0"))
                << e << "day_hour = 4, pm_hour = NULL, night_hour = NULL" << "";
            QTest::newRow(qPrintable(e + ": empty evening is 0")) << e << "night_hour = NULL" << "";
        }
    }
    void lessonTimeChecks()
    {
        QFETCH(QString, engine);
        QFETCH(QString, set);
        QFETCH(QString, problem);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, "初一", 5, 7, 4);
        // The update has no WHERE clause, so it changes the one row fixture::addGrade made. Each
        // row starts from 5 days and 7 lessons, 4 of them in the morning, and an afternoon that
        // makes up the 7.
        exec(db, "UPDATE pk_course_time SET " + set);
        QCOMPARE(lessonTimeProblem(db), problem);
    }

    void weeklyHours_data() { testsupport::addEngineRows(); }
    void weeklyHours()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildBasics(db);
        exec(db, "UPDATE pk_course SET sort = '技能', memo = '室外' WHERE grade_name = '初一'");
        QVERIFY(saveCourse(db, 0, "初一", "语文", "主课", "").ok());
        // The course is saved even though no such grade exists. addMissingWeeklyHours then gives
        // it no weekly-hours row.
        QVERIFY(saveCourse(db, 0, "初三", "语文", "主课", "").ok()); // no such grade: no row
        addMissingWeeklyHours(db);
        // The two 体育 rows plus the new 初一 语文 row at 0 hours make 3.
        QCOMPARE(count(db, "pk_grade_week_time"), 3);
        QCOMPARE(scalar(db, "SELECT course_hour FROM pk_grade_week_time WHERE course = '语文'").toInt(), 0);
        // The total sums a grade's weekly hours, 2 + 0 = 2. For a grade with no rows it is NULL,
        // not 0.
        QCOMPARE(weeklyHoursTotal(db, "初一").toInt(), 2);
        QVERIFY(weeklyHoursTotal(db, "初三").isNull());
        // Reset writes one zero-hour row for each of the four courses, 初三 语文 included. It copies
        // sort, memo and type from pk_course, which only 初一 体育 had set.
        resetWeeklyHours(db);
        QCOMPARE(count(db, "pk_grade_week_time"), 4);
        QCOMPARE(count(db, "pk_grade_week_time", "course_hour = 0"), 4);
        QCOMPARE(count(db, "pk_grade_week_time", "sort = '技能' AND memo = '室外' AND type = '副课'"), 1);
        QCOMPARE(weeklyHoursTotal(db, "初一").toInt(), 0);
    }

    // Rebuild loses the confirmations, add-missing keeps them; closing sets every count.
    void candidates_data() { testsupport::addEngineRows(); }
    void candidates()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildBasics(db);
        QVERIFY(saveClass(db, 0, "初一", "02", "", "").ok());
        QVERIFY(saveTeacher(db, 0, "初一", "孙七", "体育", "", "").ok());
        QVERIFY(saveCourse(db, 0, "初一", "语文", "主课", "").ok());
        QVERIFY(saveTeacher(db, 0, "初一", "张三", "语文", "", "").ok());
        exec(db, "INSERT INTO pk_grade_week_time (grade_name, course, course_hour) VALUES ('初一', '语文', 0)");
        // The check runs before 语文 has lessons, so only 体育 counts: 2 classes × 2 teachers = 4.
        QCOMPARE(rebuildCandidates(db, "初一"), 4); // 2 classes × 2 PE teachers; 语文 has no lessons
        setCandidateConfirmed(db, idOf(db, "pk_appoint", "class_code = '01' AND teacher = '王五' AND grade_name = '初一'", {}),
                              true);
        exec(db, "UPDATE pk_grade_week_time SET course_hour = 4 WHERE course = '语文'");
        exec(db, "UPDATE pk_grade_week_time SET course_hour = 3 WHERE course = '体育' AND grade_name = '初一'");
        // Now that 语文 has 4 weekly hours, its 2 classes × 1 teacher = 2 rows are added. A second
        // call finds nothing missing and adds 0.
        QCOMPARE(addMissingCandidates(db, "初一"), 2);
        QCOMPARE(addMissingCandidates(db, "初一"), 0);
        QCOMPARE(count(db, "pk_appoint", "flag = '是'"), 1);
        QCOMPARE(count(db, "pk_appoint", "course = '语文' AND course_hour = 4"), 2);
        // Rows that already exist keep the count of 2 they were made with. Only the new 语文 rows
        // take the current 4.
        QCOMPARE(count(db, "pk_appoint", "course = '体育' AND grade_name = '初一' AND course_hour = 2"), 4);
        // This brings every candidate's hours up to the weekly hours now set, 3 for the 初一 体育
        // rows.
        recomputeCandidateHours(db);
        QCOMPARE(count(db, "pk_appoint", "course = '体育' AND grade_name = '初一' AND course_hour = 3"), 4);
        // At 0 weekly hours the 语文 candidates stay and drop to 0, and 初二 keeps its 2.
        exec(db, "UPDATE pk_grade_week_time SET course_hour = 0 WHERE course = '语文'");
        recomputeCandidateHours(db);
        QCOMPARE(count(db, "pk_appoint", "course = '语文' AND course_hour = 0"), 2);
        QCOMPARE(count(db, "pk_appoint", "grade_name = '初二' AND course_hour = 2"), 1);
        // 语文 is back at 0 hours, so the rebuild again counts only the 4 体育 rows. The one confirmed
        // row comes back unconfirmed.
        QCOMPARE(rebuildCandidates(db, "初一"), 4);
        QCOMPARE(count(db, "pk_appoint", "flag = '是'"), 0);
    }

    void planTables_data() { testsupport::addEngineRows(); }
    void planTables()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        buildBasics(db);
        exec(db, "UPDATE pk_course SET sort = '技能' WHERE grade_name = '初一'");
        // A new plan row sets both course_hour and course_hour_first to the given count and leaves
        // type empty.
        QVERIFY(savePlanRow(db, 0, {"初一", "体育", "01", "王五"}, "4").inserted);
        const int id = idOf(db, "pk_teach_course_result", "class_code = '01'", {});
        QCOMPARE(count(db, "pk_teach_course_result", "course_hour = 4 AND course_hour_first = 4 AND type IS NULL"), 1);
        // Saving the row again by its id writes both columns, so the value of 1 set here is
        // replaced by 3 in each.
        exec(db, "UPDATE pk_teach_course_result SET course_hour = 1");
        QVERIFY(savePlanRow(db, id, {"初一", "体育", "01", "王五"}, "3").ok());
        QCOMPARE(count(db, "pk_teach_course_result", "course_hour = 3 AND course_hour_first = 3"), 1);
        exec(db, "INSERT INTO pk_teach_course_result (grade_name, class_code, course, type, pri) "
                 "VALUES ('初二', '01', '体育', '主课', 1)");
        // Only rows without a type are filled from their course: 副课, priority 4, and the sort 技能
        // set above. The typed 初二 row keeps 主课 and 1.
        completeUntypedPlanRows(db);
        QCOMPARE(count(db, "pk_teach_course_result", "type = '副课' AND pri = 4 AND sort = '技能'"), 1);
        QCOMPARE(count(db, "pk_teach_course_result", "type = '主课' AND pri = 1"), 1); // typed rows stay
        // The lesson number " 3 " is stored as 3. A second identical meeting is stored as well.
        QVERIFY(savePrepMeeting(db, 0, {"初一", "体育", "一", "上午", " 3 ", "m"}).ok());
        QVERIFY(savePrepMeeting(db, 0, {"初一", "体育", "一", "上午", "3", "m"}).ok()); // no duplicate test
        QCOMPARE(count(db, "pk_prep_course", "the_hour = 3"), 2);
        QVERIFY(savePresetTeaching(db, 0, {"初一", "体育", "01", "王五"}).ok());
        // Each PlanTable value deletes from its own table. Plan removes the 初一 plan row, leaving
        // the 初二 one, and PresetTeaching empties pk_teach_course.
        deletePlanTableRow(db, PlanTable::Plan, id);
        deletePlanTableRow(db, PlanTable::PresetTeaching, idOf(db, "pk_teach_course", "1 = 1", {}));
        QCOMPARE(count(db, "pk_teach_course_result"), 1);
        QCOMPARE(count(db, "pk_teach_course"), 0);
    }

    void courseLimits_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("boxes"); // grade, course, operator, week, half-day
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        for (const QString &e : testsupport::engines()) {
            // This adds a data row named after the engine and returns it, so the remaining columns
            // can be streamed on.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(e + ": " + name)) << e; };
            // Checks run in order: grade, course and operator must be present. 不可以 needs a weekday
            // and 只可以 needs none. A half-day is required. Only one row is allowed for each grade,
            // course and operator.
            row("all empty") << QStringList{"", "", "", "", ""} << "年级不可为空" << "grade";
            row("no course") << QStringList{"初一", "", "", "", ""} << "课程不可为空" << "course";
            row("no operator") << QStringList{"初一", "体育", "", "", ""} << "操作符不可为空" << "operator";
            row("not without weekday") << QStringList{"初一", "体育", "不可以", "", ""}
                                       << "操作符为\"不可以\"时，星期不可为空" << "week";
            row("only with weekday") << QStringList{"初一", "体育", "只可以", "2", ""}
                                     << "操作符为\"只可以\"时，星期只可以为空" << "week";
            row("no half-day") << QStringList{"初一", "体育", "只可以", "", ""} << "午别不可为空" << "am_pm";
            row("second only-row") << QStringList{"初一", "体育", "只可以", "", "下午"}
                                   << "相同年级、课程且同一个操作符只允许有一条记录存在，保存未成功！" << "grade";
            row("a not-row beside it") << QStringList{"初一", "体育", "不可以", "3", "上午"} << "" << "";
        }
    }
    void courseLimits()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, boxes);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // This 只可以 row for 初一 体育 already exists in every data row. The "second only-row" case
        // collides with it, and the 不可以 case sits beside it.
        QVERIFY(addCourseLimit(db, "初一", "体育", "只可以", "", "上午").ok());
        const SaveResult r = addCourseLimit(db, boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(r.field, field);
        // clearField is set only for the refusal that asks for the weekday to be emptied.
        QCOMPARE(r.clearField, refusal.contains("只可以为空"));
        // A refused limit writes nothing, so only the row from setup remains.
        QCOMPARE(count(db, "pk_limit_course"), r.ok() ? 2 : 1);
    }

    void otherLimits_data() { testsupport::addEngineRows(); }
    void otherLimits()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The weekday must be given and the lesson must be a number. An identical teacher limit is
        // accepted again as a second row.
        QCOMPARE(addTeacherLimit(db, "王五", "", "3").refusal, QString("星期不可为空"));
        QCOMPARE(addTeacherLimit(db, "王五", "2", "x").refusal, QString("节次必须是数字！"));
        QVERIFY(addTeacherLimit(db, "王五", "2", "3").ok());
        QVERIFY(addTeacherLimit(db, "王五", "2", "3").ok()); // accepted twice
        QCOMPARE(count(db, "pk_limit_teacher", "course_hour = 3"), 2);
        QCOMPARE(addGradeCourseLimit(db, LimitTable::Link, "初一", "").refusal, QString("课程不可为空"));
        // Each LimitTable value writes to its own table. The check after the loop looks only at
        // pk_limit_across.
        for (LimitTable table : {LimitTable::Field, LimitTable::Link, LimitTable::Across})
            QVERIFY(addGradeCourseLimit(db, table, "初一", "物理").ok());
        QCOMPARE(count(db, "pk_limit_across"), 1);

        // Combined classes: the left class takes its teacher from the plan, the right ones follow it.
        for (const char *cls : {"01", "02", "03"})
            fixture::addPlan(db, "初一", cls, "体育", "王五", 2);
        fixture::addPlan(db, "初一", "04", "体育", "孙七", 2);
        // No 美术 plan exists for class 01, so no combined class is added.
        QVERIFY(!addCombinedClass(db, "初一", "01", "美术").inserted);
        // The new combined class takes its teacher, 王五, from the plan row for 02 体育.
        QVERIFY(addCombinedClass(db, "初一", "02", "体育").inserted);
        const int left = idOf(db, "pk_limit_addclass", "1 = 1", {});
        QCOMPARE(scalar(db, "SELECT teacher FROM pk_limit_addclass").toString(), QString("王五"));
        // The choices leave out 02 itself and 04, whose plan names another teacher. They still
        // include 01, which the next check refuses as smaller than the left class.
        QCOMPARE(combinedPartnerChoices(db, left, "初一"), (QStringList{"01", "03"}));
        QCOMPARE(addCombinedPartner(db, left, "初一", "01").refusal, QString("右面的班级不能比左边小！"));
        QCOMPARE(addCombinedPartner(db, left, "初一", "").refusal, QString("班级不可为空"));
        // The right-hand row reuses the left row's id and copies its teacher and course.
        QVERIFY(addCombinedPartner(db, left, "初一", "03").ok());
        QCOMPARE(count(db, "pk_limit_addclass2", "id = ? AND teacher = '王五' AND course = '体育'", {left}), 1);
        deleteLimitRow(db, LimitTable::CombinedClass, left);
        QCOMPARE(count(db, "pk_limit_addclass2"), 1); // the right rows stay
        QCOMPARE(plannedCourses(db, "初一"), QStringList{"体育"});
    }

    void options_data() { testsupport::addEngineRows(); }
    void options()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        ArrangeOptions o;
        // With no saved options, reading reports false.
        QVERIFY(!readArrangeOptions(db, &o));
        o.flags = {true, false, true, false, false, false, true, true};
        o.lessonNumber = "";
        // An empty lesson number is refused on para9. A difficulty that is not a number is refused
        // on para10. Neither refusal writes a row.
        QCOMPARE(saveArrangeOptions(db, o).field, QString("para9"));
        o.lessonNumber = "2";
        o.difficulty = "x";
        QCOMPARE(saveArrangeOptions(db, o).field, QString("para10"));
        QCOMPARE(count(db, "pk_para"), 0);
        o.difficulty = "5";
        QVERIFY(saveArrangeOptions(db, o).ok());
        o.flags[1] = true;
        // A second save with changed flags updates the single options row, so the count stays at
        // 1.
        QVERIFY(saveArrangeOptions(db, o).ok());
        ArrangeOptions back;
        QVERIFY(readArrangeOptions(db, &back));
        QCOMPARE(count(db, "pk_para"), 1);
        QVERIFY(back.flags == o.flags);
        QCOMPARE(back.lessonNumber, QString("2"));
        QCOMPARE(back.difficulty, QString("5"));

        // With no headings saved yet, the school name reads back empty.
        QCOMPARE(readReportHeadings(db).schoolName, QString());
        QVERIFY(saveReportHeadings(db, {"第一中学", "2026学年"}).ok());
        // The second save replaces the first, keeping one row, and the quote in the name comes
        // back unchanged.
        QVERIFY(saveReportHeadings(db, {"第'二中学", "2027学年"}).ok());
        QCOMPARE(count(db, "pk_pub_para"), 1);
        QCOMPARE(readReportHeadings(db).schoolName, QString("第'二中学"));
    }

    // The setup wizard's checks come in the order the arrangement needs the data.
    void setupChecks_data() { testsupport::addEngineRows(); }
    void setupChecks()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Each message names the first missing step. Grade, class, lesson times, course, weekly
        // hours and teacher are checked in that order.
        QCOMPARE(missingBasicData(db), QString("年级设置没有完成，不能继续！"));
        QVERIFY(saveGrade(db, 0, "初一").ok());
        QCOMPARE(missingBasicData(db), QString("班级设置没有完成，不能继续！")); // lesson times missing too
        QVERIFY(saveClass(db, 0, "初一", "01", "", "").ok());
        QCOMPARE(missingBasicData(db), QString("上课时间设置没有完成，不能继续！"));
        addMissingLessonTimes(db);
        QCOMPARE(missingBasicData(db), QString("课程信息设置没有完成，不能继续！"));
        QVERIFY(saveCourse(db, 0, "初一", "语文", "主课", "").ok());
        addMissingWeeklyHours(db);
        // Weekly-hours rows that all have 0 hours count as not done.
        QCOMPARE(missingBasicData(db), QString("周课时量设置没有完成，不能继续！")); // all at 0
        exec(db, "UPDATE pk_grade_week_time SET course_hour = 5");
        QCOMPARE(missingBasicData(db), QString("教师信息设置没有完成，不能继续！"));
        QVERIFY(saveTeacher(db, 0, "初一", "张三", "语文", "", "").ok());
        QCOMPARE(missingBasicData(db), QString());
        // Teaching data counts as done once the candidates exist and are confirmed with flag '是'.
        QCOMPARE(missingTeachingData(db), QString("教师任课表设置没有完成，不能继续！"));
        rebuildCandidates(db, "初一");
        exec(db, "UPDATE pk_appoint SET flag = '是'");
        QCOMPARE(missingTeachingData(db), QString());
        // A teaching plan is any row in the plan table. Even a row for 初二, a grade never saved
        // here, makes the check true.
        QVERIFY(!hasTeachingPlan(db));
        fixture::addPlan(db, "初二", "01", "语文", "张三", 5);
        QVERIFY(hasTeachingPlan(db));
    }
};

// This runs the tests with a QCoreApplication, so no GUI is needed. The moc include below supplies
// the Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(BasicDataTest)
#include "tst_basic_data.moc"
