/*
 * Tests build_teach_data, which turns a grade's classes, weekly course hours and teacher
 * candidates into rows of pk_teach_course_result. Each test fills a fresh TempDatabase through the
 * helpers below, one data row per engine, then calls build_teach_data with two callbacks: the
 * first is told the grade, class and course that has no teacher, and the second gets the candidate
 * list and returns the index to use. The result reports whether the run stopped and how many plan
 * rows it wrote. planRows then reads the grade's plan back in id order, so both content and write
 * order are checked.
 */
#include "timetable/TeachingPlan.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>

using namespace timetable;
using frame::column;
using frame::exec;
using frame::scalar;
using testsupport::TempDatabase;

namespace {

void addClass(const QSqlDatabase &db, const QString &grade, const QString &cls)
{
    exec(db, "INSERT INTO pk_class (grade_name, class_code) VALUES (?, ?)", {grade, cls});
}
void addWeekly(const QSqlDatabase &db, const QString &grade, const QString &course, int hours)
{
    exec(db, "INSERT INTO pk_grade_week_time (grade_name, course, course_hour) VALUES (?, ?, ?)", {grade, course, hours});
}
// Writes course_hour as 0 so the tests can see build_teach_data fill it in; a confirmed candidate
// carries flag "是", and the flag is left empty otherwise.
void addCandidate(const QSqlDatabase &db, const QString &grade, const QString &cls, const QString &course,
                  const QString &teacher, bool confirmed = true)
{
    exec(db,
         "INSERT INTO pk_appoint (grade_name, class_code, course, course_hour, teacher, flag) VALUES (?, ?, ?, 0, ?, ?)",
         {grade, cls, course, teacher, confirmed ? "是" : ""});
}
void addCourse(const QSqlDatabase &db, const QString &grade, const QString &course, const QString &type, int pri,
               const QString &sort)
{
    exec(db, "INSERT INTO pk_course (grade_name, course, type, pri, sort) VALUES (?, ?, ?, ?, ?)",
         {grade, course, type, pri, sort});
}
// Each plan row is rendered as "class course teacher hours/first-hours", for example "01 语文 张01
// 6/6". The two counts are cast so they join the text, and ORDER BY id makes the expected list
// follow the order in which the rows were written.
QStringList planRows(const QSqlDatabase &db, const QString &grade)
{
    return column(db,
                  "SELECT class_code || ' ' || course || ' ' || teacher || ' ' || CAST(course_hour AS VARCHAR(5)) || '/' "
                  "|| CAST(course_hour_first AS VARCHAR(5)) FROM pk_teach_course_result WHERE grade_name = ? ORDER BY id",
                  {grade});
}

} // namespace

class TeachingPlanTest : public QObject {
    Q_OBJECT
private slots:
    void buildsOneRowPerClassAndCourse_data() { testsupport::addEngineRows(); }
    // Class 02 is added before 01, yet the expected plan lists class 01's rows first.
    void buildsOneRowPerClassAndCourse()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addClass(db, "初一", "02");
        addClass(db, "初一", "01");
        addWeekly(db, "初一", "语文", 6);
        addWeekly(db, "初一", "体育", 2);
        // 书法 has zero weekly hours, so it gets no plan row, but its confirmed candidates still
        // reach the scratch copy counted at the end.
        addWeekly(db, "初一", "书法", 0);
        for (const QString cls : {"01", "02"}) {
            addCandidate(db, "初一", cls, "语文", "张" + cls);
            // The second, unconfirmed 语文 candidate is ignored, so each class keeps exactly one
            // usable teacher per course and neither callback fires.
            addCandidate(db, "初一", cls, "语文", "未确认", false);
            addCandidate(db, "初一", cls, "体育", "赵六");
            addCandidate(db, "初一", cls, "书法", "钱七");
        }
        // 初二's 语文 attributes are inserted first and with other values, so the check below shows
        // that the plan takes them from 初一.
        addCourse(db, "初二", "语文", "副课", 9, "文科");
        addCourse(db, "初一", "语文", "主课", 3, "语言");
        // An old plan of this grade goes; another grade's stays.
        exec(db, "INSERT INTO pk_teach_course_result (grade_name, class_code, course, teacher) VALUES ('初一', '09', "
                 "'旧', '旧'), ('初二', '01', '语文', '孙八')");
        int questions = 0;
        const TeachPlanResult r = build_teach_data(db, "初一", {[&](auto, auto, auto) { ++questions; },
                                                              [&](auto) { ++questions; return 0; }});
        QCOMPARE(questions, 0);
        QVERIFY(!r.stopped);
        // 4 rows come from 2 classes × 2 courses with nonzero hours: 语文 at 6 and 体育 at 2.
        QCOMPARE(r.planRows, 4);
        QCOMPARE(planRows(db, "初一"),
                 (QStringList{"01 语文 张01 6/6", "01 体育 赵六 2/2", "02 语文 张02 6/6", "02 体育 赵六 2/2"}));
        QCOMPARE(planRows(db, "初二").size(), 1);
        // The course attributes come from the plan's own grade.
        QSqlQuery q = exec(db, "SELECT type, pri, sort FROM pk_teach_course_result WHERE grade_name = '初一' AND course = '语文'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("主课"));
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE(q.value(2).toString(), QString("语言"));
        // Every candidate of a taught course gets its weekly count; the scratch copy holds the confirmed ones.
        QCOMPARE(scalar(db, "SELECT course_hour FROM pk_appoint WHERE teacher = '未确认' AND class_code = '01'").toInt(), 6);
        // 6 comes from three confirmed candidates per class (语文, 体育, 书法) × 2 classes.
        QCOMPARE(scalar(db, "SELECT count(*) FROM pk_appoint_temp WHERE grade_name = '初一'").toInt(), 6);
    }

    void severalCandidatesAskTheOperator_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("teacher");
        for (const QString &e : testsupport::engines()) {
            // The answer is the index into the candidate list. 1 picks 李四, 0 picks 张三, and -1, a
            // closed picker, falls back to the first candidate, 张三.
            QTest::newRow(qPrintable(e + ":second")) << e << 1 << "李四";
            QTest::newRow(qPrintable(e + ":first")) << e << 0 << "张三";
            QTest::newRow(qPrintable(e + ":closed without a choice")) << e << -1 << "张三";
        }
    }
    void severalCandidatesAskTheOperator()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        QFETCH(QString, teacher);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addClass(db, "初一", "01");
        addWeekly(db, "初一", "数学", 5);
        addCandidate(db, "初一", "01", "数学", "张三");
        addCandidate(db, "初一", "01", "数学", "李四");
        QList<TeacherCandidate> asked;
        // Only the chooser is passed. The missing-teacher callback stays empty because the single
        // class has candidates.
        build_teach_data(db, "初一", {{}, [&](const QList<TeacherCandidate> &c) {
                                          asked = c;
                                          return answer;
                                      }});
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].teacher, QString("李四"));
        // The candidates come with the course's weekly hours, 5, taken from pk_grade_week_time.
        QCOMPARE(asked[1].courseHour, 5);
        QCOMPARE(planRows(db, "初一"), QStringList{"01 数学 " + teacher + " 5/5"});
    }

    // A class and course without a candidate stops the plan; what came before stays.
    void missingTeacherStops_data() { testsupport::addEngineRows(); }
    // Trace: class 01 has both courses, and class 02 has 语文 but no 数学 candidate, so the run stops
    // there. Class 03 is never reached, so its missing 语文 is not reported, and the three rows
    // already written remain.
    void missingTeacherStops()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        for (const QString cls : {"01", "02", "03"})
            addClass(db, "初一", cls);
        addWeekly(db, "初一", "语文", 6);
        addWeekly(db, "初一", "数学", 5);
        addCourse(db, "初一", "语文", "主课", 3, "");
        addCandidate(db, "初一", "01", "语文", "张三");
        addCandidate(db, "初一", "01", "数学", "李四");
        addCandidate(db, "初一", "02", "语文", "张三");
        addCandidate(db, "初一", "03", "数学", "李四");
        QStringList missing;
        const TeachPlanResult r = build_teach_data(
            db, "初一", {[&](const QString &g, const QString &c, const QString &course) { missing << g + c + course; }, {}});
        QVERIFY(r.stopped);
        QCOMPARE(missing, QStringList{"初一02数学"});
        QCOMPARE(planRows(db, "初一"), (QStringList{"01 语文 张三 6/6", "01 数学 李四 5/5", "02 语文 张三 6/6"}));
        // The class 02 row written before the stop already has its course attributes (pri 3).
        QCOMPARE(scalar(db, "SELECT pri FROM pk_teach_course_result WHERE class_code = '02'").toInt(), 3);
    }

    void noConfirmedCandidateGivesEmptyPlan_data() { testsupport::addEngineRows(); }
    // The only candidate is unconfirmed. The old plan row is removed, and the missing-teacher
    // callback is not called even though class 01's 语文 has no confirmed teacher.
    void noConfirmedCandidateGivesEmptyPlan()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        addClass(db, "初一", "01");
        addWeekly(db, "初一", "语文", 6);
        addCandidate(db, "初一", "01", "语文", "张三", false);
        exec(db, "INSERT INTO pk_teach_course_result (grade_name, class_code, course, teacher) VALUES ('初一', '01', "
                 "'语文', '旧')");
        bool asked = false;
        const TeachPlanResult r = build_teach_data(db, "初一", {[&](auto, auto, auto) { asked = true; }, {}});
        QVERIFY(!asked);
        QVERIFY(!r.stopped);
        QVERIFY(planRows(db, "初一").isEmpty());
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TeachingPlanTest)
#include "tst_teaching_plan.moc"
