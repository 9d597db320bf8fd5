// The rules of each arrangement step on small grades, with fixed seeds.
#include "TimetableFixture.h"
#include "timetable/Arranger.h"
#include "timetable/GridOps.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QTest>
#include <algorithm>
#include <memory>

using namespace timetable;
using frame::exec;
using testsupport::TempDatabase;

namespace {

// The grade name used by most cases below.
const QString G = QStringLiteral("初一");

// Empties the grids and gives every plan row its weekly lessons back.
void resetArrangement(const QSqlDatabase &db)
{
    exec(db, "DELETE FROM pk_class_course");
    exec(db, "DELETE FROM pk_teacher_course_t");
    exec(db, "UPDATE pk_teach_course_result SET course_hour = course_hour_first");
    // Remakes the empty grid rows. Cells can be written only into rows that exist.
    prepare_grid_rows(db);
}

// An Arranger for one grade and seed with its data loaded, so a test can run a single build step
// and then write the result with save.
std::unique_ptr<Arranger> loaded(const QSqlDatabase &db, std::uint64_t seed, const QString &grade = G)
{
    auto a = std::make_unique<Arranger>(grade, seed);
    a->load(db);
    return a;
}

// One engine row per case: the case's own columns come from `addCase`.
void sortSlots(QList<Slot> &cells)
{
    // Sorts by day, then by hour. A double lesson's two cells then come out first and second, and
    // lists compare equal whatever order they were read in.
    std::sort(cells.begin(), cells.end(),
              [](const Slot &a, const Slot &b) { return a.day != b.day ? a.day < b.day : a.hour < b.hour; });
}

} // namespace

class ArrangeStepsTest : public QObject {
    Q_OBJECT
private slots:
    // Step 1: one double lesson, never on the week's first or last day, inside its half-day.
    void doubleLessons_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("morning");
        QTest::addColumn<QString>("half");
        QTest::addColumn<int>("firstHour"); // 0: no double fits
        QTest::addColumn<int>("lastHour");
        for (const QString &e : testsupport::engines()) {
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(e + ":" + name)) << e; };
            // Five days of six lessons, four in the morning. The double may lie anywhere in hours
            // 1 to 6.
            row("any half-day") << 5 << 6 << 4 << "" << 1 << 6;
            row("afternoon only") << 5 << 7 << 4 << "下午" << 5 << 6;
            row("morning only") << 5 << 7 << 4 << "上午" << 1 << 4;
            // days 0 leaves the grade without a lesson-time row; a double is still expected within
            // hours 1 to 6.
            row("no lesson-time row") << 0 << 0 << 0 << "" << 1 << 6;
            row("morning rule without lesson-time row") << 0 << 0 << 0 << "上午" << 0 << 0;
            // The cases from here on have firstHour 0 and expect every class to keep all three
            // lessons. A two-day week has no day that is neither first nor last.
            row("two-day week") << 2 << 6 << 4 << "" << 0 << 0;
            row("one lesson a day") << 5 << 1 << 1 << "" << 0 << 0;
            row("afternoon of two lessons") << 5 << 6 << 4 << "下午" << 0 << 0;
        }
    }
    void doubleLessons()
    {
        QFETCH(QString, engine);
        QFETCH(int, days);
        QFETCH(int, hours);
        QFETCH(int, morning);
        QFETCH(QString, half);
        QFETCH(int, firstHour);
        QFETCH(int, lastHour);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, days, hours, morning);
        for (const QString cls : {"01", "02", "03"})
            fixture::addPlan(db, G, cls, "实验", "教师" + cls, 3);
        fixture::addLimit(db, "pk_limit_link", G, "实验");
        if (!half.isEmpty())
            fixture::addCourseLimit(db, G, "实验", "只可以", "", half);
        // A double may not start on the first day or on the last one. For five days its day lies
        // in 2 to 4. Without a lesson-time row (days 0), the test takes a week of five days.
        const int lastDay = days > 0 ? days - 1 : 4;
        // Several seeds cover different random draws; the rules must hold for each.
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            resetArrangement(db);
            auto a = loaded(db, seed);
            a->build_limitlink_data();
            a->save(db);
            for (const QString cls : {"01", "02", "03"}) {
                QList<Slot> cells = fixture::slotsOf(db, G + cls, "实验");
                if (firstHour == 0) {
                    QVERIFY(cells.isEmpty());
                    QCOMPARE(fixture::remaining(db, G, cls, "实验"), 3);
                    continue;
                }
                sortSlots(cells);
                // Exactly one double per class: two cells, leaving 3 - 2 = 1 lesson.
                QCOMPARE(cells.size(), 2);
                QCOMPARE(fixture::remaining(db, G, cls, "实验"), 1);
                QCOMPARE(cells[0].day, cells[1].day);
                QCOMPARE(cells[1].hour, cells[0].hour + 1);
                QVERIFY(cells[0].day >= 2 && cells[0].day <= lastDay);
                QVERIFY2(cells[0].hour >= firstHour && cells[1].hour <= lastHour,
                         qPrintable(QString("lessons %1-%2").arg(cells[0].hour).arg(cells[1].hour)));
                // The teacher grid has to mirror the double in the same slot.
                QCOMPARE(fixture::teacherCell(db, G, "教师" + cls, cells[0].hour, cells[0].day).cls, G + cls);
            }
        }
    }

    // A double already placed (two lessons gone) or a single lesson left gets no double.
    void doubleLessonOnlyWhenTwoAreMissing_data() { testsupport::addEngineRows(); }
    void doubleLessonOnlyWhenTwoAreMissing()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 6, 4);
        fixture::addPlan(db, G, "01", "实验", "甲", 4);
        fixture::addPlan(db, G, "02", "实验", "乙", 1);
        fixture::addPlan(db, G, "03", "实验", "丙", 3);
        fixture::addLimit(db, "pk_limit_link", G, "实验");
        // Class 01 has 4 lessons with 2 remaining, as if its double were already placed. Class 02
        // has a single lesson. Class 03 has 3 lessons, 2 of them remaining, so one lesson is gone.
        exec(db, "UPDATE pk_teach_course_result SET course_hour = 2 WHERE class_code = '01'");
        exec(db, "UPDATE pk_teach_course_result SET course_hour = 2 WHERE class_code = '03'");
        auto a = loaded(db, 7);
        a->build_limitlink_data();
        a->save(db);
        QCOMPARE(fixture::remaining(db, G, "01", "实验"), 2);
        QCOMPARE(fixture::remaining(db, G, "02", "实验"), 1);
        // One lesson placed before: f - r is 1, so a double still comes.
        QCOMPARE(fixture::remaining(db, G, "03", "实验"), 0);
        // Class 01 gets nothing, although none of its lessons are in the grid: only the counts
        // decide.
        QVERIFY(fixture::slotsOf(db, G + "01", "实验").isEmpty());
    }

    // Step 2: only in the named half-day, once a day (twice when the week is too
    // short), never in any lesson a teacher-limit row blocks.
    void halfDayOnlyCourses_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("half");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<int>("perDay");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + ":morning")) << e << "上午" << 4 << 1;
            QTest::newRow(qPrintable(e + ":afternoon")) << e << "下午" << 3 << 1;
            // Seven lessons over five days cannot fit once a day, so up to two a day are allowed.
            QTest::newRow(qPrintable(e + ":more lessons than days")) << e << "上午" << 7 << 2;
        }
    }
    void halfDayOnlyCourses()
    {
        QFETCH(QString, engine);
        QFETCH(QString, half);
        QFETCH(int, lessons);
        QFETCH(int, perDay);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Five days of seven lessons with four in the morning: the morning is hours 1 to 4, the
        // afternoon hours 5 to 7.
        fixture::addGrade(db, G, 5, 7, 4);
        fixture::addPlan(db, G, "01", "音乐", "甲", lessons);
        // The same teacher has both classes, so no slot may be used by the two classes together.
        fixture::addPlan(db, G, "02", "音乐", "甲", lessons);
        fixture::addCourseLimit(db, G, "音乐", "只可以", "", half);
        // Wednesday's first and second lessons and Friday's sixth are blocked, each by its own row.
        fixture::addTeacherLimit(db, "甲", 3, 1);
        fixture::addTeacherLimit(db, "甲", 3, 2);
        fixture::addTeacherLimit(db, "甲", 5, 6);
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            resetArrangement(db);
            auto a = loaded(db, seed);
            a->build_limitcourse_data();
            a->save(db);
            QList<Slot> all;
            for (const QString cls : {"01", "02"}) {
                const QList<Slot> cells = fixture::slotsOf(db, G + cls, "音乐");
                // The step may leave lessons unplaced, but the cells found must match the count
                // that was taken off.
                QCOMPARE(cells.size(), lessons - fixture::remaining(db, G, cls, "音乐"));
                QVERIFY(!cells.isEmpty());
                // Counters indexed by day number; index 0 is unused.
                QList<int> perDayCount(8, 0);
                for (const Slot &s : cells) {
                    QVERIFY(half == "上午" ? s.hour <= 4 : s.hour >= 5);
                    QVERIFY(!(s.day == 3 && s.hour <= 2) && !(s.day == 5 && s.hour == 6));
                    QVERIFY(++perDayCount[s.day] <= perDay);
                    QVERIFY2(!all.contains(s), "one teacher in two classes at once");
                    all.append(s);
                }
            }
        }
    }

    // "体育" joins a teacher's slot only when he teaches "体育" there; another
    // lesson is never overwritten. Step 2 and step 5 alike.
    void peJoinsOnlyPe_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("joins");
        for (const QString &e : testsupport::engines())
            for (int step : {2, 5}) {
                QTest::newRow(qPrintable(QString("%1:step %2 PE").arg(e).arg(step))) << e << step << "体育" << true;
                QTest::newRow(qPrintable(QString("%1:step %2 maths").arg(e).arg(step))) << e << step << "数学" << false;
            }
    }
    void peJoinsOnlyPe()
    {
        QFETCH(QString, engine);
        QFETCH(int, step);
        QFETCH(QString, existing);
        QFETCH(bool, joins);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // One day of one lesson, so slot (1, 1) is the only one.
        fixture::addGrade(db, G, 1, 1, 1);
        fixture::addPlan(db, G, "01", existing, "赵六", 1);
        fixture::addPlan(db, G, "02", "体育", "赵六", 1);
        // Step 2 works on courses with a 只可以 half-day row, so 体育 gets one here.
        if (step == 2)
            fixture::addCourseLimit(db, G, "体育", "只可以", "", "上午");
        prepare_grid_rows(db);
        // The teacher's other lesson is placed by hand in the only slot, and its plan row is
        // marked done.
        write_lesson(db, G + "01", {1, 1}, "赵六", existing, G);
        exec(db, "UPDATE pk_teach_course_result SET course_hour = 0 WHERE class_code = '01'");
        auto a = loaded(db, 3);
        if (step == 2)
            a->build_limitcourse_data();
        else
            a->build_arrcourse_data_2();
        a->save(db);
        QCOMPARE(fixture::cell(db, G + "01", 1, 1).course, existing);
        const fixture::TeacherCell tc = fixture::teacherCell(db, G, "赵六", 1, 1);
        if (joins) {
            QCOMPARE(fixture::cell(db, G + "02", 1, 1).course, QString("体育"));
            // When PE joins, the teacher cell names both classes after the grade prefix.
            QCOMPARE(tc.cls, G + "0102");
            QCOMPARE(fixture::remaining(db, G, "02", "体育"), 0);
        } else {
            QVERIFY(fixture::cell(db, G + "02", 1, 1).course.isEmpty());
            QCOMPARE(tc.cls, G + "01");
            QCOMPARE(tc.course, existing);
            QCOMPARE(fixture::remaining(db, G, "02", "体育"), 1);
        }
    }

    // Step 3: pairs at the same lesson two days apart until at most one lesson is left.
    void pairsTwoDaysApart_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<int>("pairs");
        for (const QString &e : testsupport::engines()) {
            // Two lessons give one pair. Three give one pair and one lesson left over. Four give
            // two pairs.
            QTest::newRow(qPrintable(e + ":two lessons")) << e << 2 << 1;
            QTest::newRow(qPrintable(e + ":three lessons")) << e << 3 << 1;
            QTest::newRow(qPrintable(e + ":four lessons")) << e << 4 << 2;
        }
    }
    void pairsTwoDaysApart()
    {
        QFETCH(QString, engine);
        QFETCH(int, lessons);
        QFETCH(int, pairs);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 6, 4);
        fixture::addPlan(db, G, "01", "美术", "甲", lessons);
        fixture::addLimit(db, "pk_limit_across", G, "美术");
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            resetArrangement(db);
            auto a = loaded(db, seed);
            a->build_limitacross_data();
            a->save(db);
            QList<Slot> cells = fixture::slotsOf(db, G + "01", "美术");
            QCOMPARE(cells.size(), 2 * pairs);
            QCOMPARE(fixture::remaining(db, G, "01", "美术"), lessons - 2 * pairs);
            // Every lesson has its partner at the same hour two days later or earlier.
            for (const Slot &s : cells) {
                QVERIFY(s.day <= 5);
                // Slot takes the hour first and the day second, so a partner lies at the same hour
                // two days off.
                QVERIFY(cells.contains(Slot{s.hour, s.day + 2}) || cells.contains(Slot{s.hour, s.day - 2}));
            }
        }
    }

    // Steps 1 and 3 keep a pair out of the teacher's blocked lessons.
    void pairsAvoidBlockedLessons_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("limitTable");
        for (const QString &e : testsupport::engines()) {
            QTest::newRow(qPrintable(e + ":double lesson")) << e << "pk_limit_link";
            QTest::newRow(qPrintable(e + ":two days apart")) << e << "pk_limit_across";
        }
    }
    void pairsAvoidBlockedLessons()
    {
        QFETCH(QString, engine);
        QFETCH(QString, limitTable);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Five days of three lessons, two of them in the morning.
        fixture::addGrade(db, G, 5, 3, 2);
        fixture::addPlan(db, G, "01", "实验", "甲", 2);
        fixture::addLimit(db, limitTable, G, "实验");
        // One pair is left open: Wednesday's lessons 2-3, or lesson 3 of Monday and Wednesday.
        for (int d = 1; d <= 5; ++d)
            for (int h = 1; h <= 3; ++h)
                if (!(limitTable == "pk_limit_link" ? d == 3 && h >= 2 : h == 3 && (d == 1 || d == 3)))
                    fixture::addTeacherLimit(db, "甲", d, h);
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            resetArrangement(db);
            auto a = loaded(db, seed);
            if (limitTable == "pk_limit_link")
                a->build_limitlink_data();
            else
                a->build_limitacross_data();
            a->save(db);
            QList<Slot> cells = fixture::slotsOf(db, G + "01", "实验");
            sortSlots(cells);
            // The double is hours 2 and 3 on day 3. The pair two days apart is hour 3 on days 1
            // and 3.
            const QList<Slot> expected = limitTable == "pk_limit_link" ? QList<Slot>{{2, 3}, {3, 3}}
                                                                       : QList<Slot>{{3, 1}, {3, 3}};
            QCOMPARE(cells, expected);
        }
    }

    // Step 4 on a day that is the teacher's blocked weekday and the course's "不可以"
    // weekday keeps both rules.
    void teacherBlockKeepsBothLimitsOnOneDay_data() { testsupport::addEngineRows(); }
    void teacherBlockKeepsBothLimitsOnOneDay()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Two days of six lessons, three in the morning. On day 1 the course may not use hours 1
        // to 3, and the teacher's block takes hour 6, so only hours 4 and 5 remain.
        fixture::addGrade(db, G, 2, 6, 3);
        fixture::addPlan(db, G, "01", "语文", "张三", 2);
        fixture::addTeacherLimit(db, "张三", 1, 6);
        fixture::addCourseLimit(db, G, "语文", "不可以", "1", "上午");
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            resetArrangement(db);
            auto a = loaded(db, seed);
            a->build_arrcourse_data();
            a->save(db);
            for (const Slot &s : fixture::slotsOf(db, G + "01", "语文"))
                if (s.day == 1)
                    QVERIFY2(s.hour == 4 || s.hour == 5, qPrintable(QString::number(s.hour)));
        }
    }

    // Step 4: a teacher's classes back to back in one half-day, in list or reverse order.
    void teacherBlocks_data() { testsupport::addEngineRows(); }
    void teacherBlocks()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 7, 4);
        // Three classes with five lessons each give 15 lessons: one block of three a day over five
        // days.
        for (const QString cls : {"01", "02", "03"})
            fixture::addPlan(db, G, cls, "语文", "张三", 5);
        bool sawList = false, sawReverse = false;
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            resetArrangement(db);
            auto a = loaded(db, seed);
            a->build_arrcourse_data();
            a->save(db);
            // placedByStep is indexed from 0, so index 3 is step 4. All 15 lessons must come from
            // that step.
            QCOMPARE(a->stats().placedByStep[3], 15);
            for (int d = 1; d <= 5; ++d) {
                QStringList order;
                int first = 0;
                for (int h = 1; h <= 7; ++h) {
                    const fixture::TeacherCell tc = fixture::teacherCell(db, G, "张三", h, d);
                    if (tc.cls.isEmpty())
                        continue;
                    if (order.isEmpty())
                        first = h;
                    // The classes of a day must lie in consecutive hours from the block's first
                    // lesson.
                    QCOMPARE(h, first + int(order.size()));
                    order << tc.cls.right(2);
                }
                QCOMPARE(order.size(), 3);
                // A block lies wholly in the morning (it ends by hour 4) or wholly in the
                // afternoon. A block starting at hour 3 would end at hour 5 and is not allowed.
                QVERIFY(first + 2 <= 4 || first > 4);
                if (order == QStringList{"01", "02", "03"})
                    sawList = true;
                else if (order == QStringList{"03", "02", "01"})
                    sawReverse = true;
                else
                    QFAIL(qPrintable(order.join(",")));
            }
        }
        // Over six seeds both orders must appear, so the reverse order is really drawn.
        QVERIFY(sawList && sawReverse);
    }

    // Step 4's second pass: a weekly total of D + 2 gets its extra lessons on days 1 and 4.
    void teacherBlocksSecondPass_data() { testsupport::addEngineRows(); }
    void teacherBlocksSecondPass()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 7, 4);
        // Seven lessons over five days are D + 2. One lesson a day plus the extra ones on days 1
        // and 4 give counts 2, 1, 1, 2, 1 (index 0 unused).
        fixture::addPlan(db, G, "01", "数学", "李四", 7);
        auto a = loaded(db, 11);
        a->build_arrcourse_data();
        a->save(db);
        QList<int> perDay(6, 0);
        for (const Slot &s : fixture::slotsOf(db, G + "01", "数学"))
            ++perDay[s.day];
        QCOMPARE(perDay, (QList<int>{0, 2, 1, 1, 2, 1}));
    }

    // A teacher whose first row is already partly placed is left to step 5; a
    // block containing the teacher's blocked lesson is never used.
    void teacherBlocksSkipAndLimits_data() { testsupport::addEngineRows(); }
    void teacherBlocksSkipAndLimits()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 7, 4);
        fixture::addPlan(db, G, "01", "语文", "张三", 5);
        fixture::addPlan(db, G, "02", "语文", "张三", 5);
        fixture::addPlan(db, G, "01", "数学", "李四", 5);
        fixture::addPlan(db, G, "02", "数学", "李四", 5);
        // 张三's first row is left 4 of 5 lessons, so it counts as partly placed and all his rows
        // are skipped. That is why class 02's 语文 keeps all five lessons.
        exec(db, "UPDATE pk_teach_course_result SET course_hour = 4 WHERE teacher = '张三' AND class_code = '01'");
        // 李四 is blocked on day 2 at hours 1, 3, 5 and 7. Each pair of neighbouring hours, such as
        // 2-3 or 4-5, takes in one of them.
        for (int h = 1; h <= 7; h += 2)
            fixture::addTeacherLimit(db, "李四", 2, h);
        auto a = loaded(db, 5);
        a->build_arrcourse_data();
        a->save(db);
        QCOMPARE(fixture::remaining(db, G, "02", "语文"), 5);
        // Every two-lesson block of Tuesday holds a blocked lesson: four days of
        // the first pass, then Monday of the second.
        for (const QString cls : {"01", "02"}) {
            QList<int> perDay(6, 0);
            for (const Slot &s : fixture::slotsOf(db, G + cls, "数学"))
                ++perDay[s.day];
            QCOMPARE(perDay, (QList<int>{0, 2, 0, 1, 1, 1}));
        }
    }

    // Step 5: one lesson of a course a day; cells kept free stay free.
    void fillKeepsOneLessonADayAndFreeMarks_data() { testsupport::addEngineRows(); }
    void fillKeepsOneLessonADayAndFreeMarks()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 7, 4);
        fixture::addPlan(db, G, "01", "语文", "张三", 7);
        fixture::addPlan(db, G, "01", "数学", "李四", 5);
        prepare_grid_rows(db);
        // Both 空课 and a single space are kept-free marks. Each is a non-empty course, so the step
        // must leave the cell as it is.
        fixture::setCell(db, G + "01", 1, 1, "空课", "");
        fixture::setCell(db, G + "01", 2, 1, " ", "");
        auto a = loaded(db, 9);
        a->build_arrcourse_data_2();
        a->save(db);
        QCOMPARE(fixture::cell(db, G + "01", 1, 1).course, QString("空课"));
        QCOMPARE(fixture::cell(db, G + "01", 2, 1).course, QString(" "));
        for (const QString course : {"语文", "数学"}) {
            const QList<Slot> cells = fixture::slotsOf(db, G + "01", course);
            // Each course gets exactly one lesson on each of the five days. 语文 therefore keeps 7 -
            // 5 = 2 remaining, and 数学 places all five.
            QCOMPARE(cells.size(), 5);
            QList<int> days;
            for (const Slot &s : cells)
                days << s.day;
            std::sort(days.begin(), days.end());
            QCOMPARE(days, (QList<int>{1, 2, 3, 4, 5}));
        }
        QCOMPARE(fixture::remaining(db, G, "01", "语文"), 2);
        QCOMPARE(fixture::remaining(db, G, "01", "数学"), 0);
    }

    // A teacher booked in another grade is busy there for this grade as well.
    void teacherBusyInAnotherGrade_data() { testsupport::addEngineRows(); }
    void teacherBusyInAnotherGrade()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // Both grades have one day of two lessons, so the slots are (1, 1) and (2, 1).
        fixture::addGrade(db, G, 1, 2, 2);
        fixture::addGrade(db, "初二", 1, 2, 2);
        fixture::addPlan(db, "初二", "01", "数学", "张三", 1);
        fixture::addPlan(db, G, "01", "语文", "张三", 1);
        fixture::addPlan(db, G, "02", "体育", "张三", 1);
        fixture::addPlan(db, "初二", "02", "体育", "张三", 1);
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            resetArrangement(db);
            // 张三 fills both slots in 初二 before the run. His PE in 初二02 is not joined by 初一02's PE,
            // because joining stays within one grade.
            write_lesson(db, "初二01", {1, 1}, "张三", "数学", "初二");
            write_lesson(db, "初二02", {2, 1}, "张三", "体育", "初二");
            const ArrangeStats stats = arrange_grade(db, G, seed);
            QCOMPARE(fixture::cell(db, G + "01", 2, 1).course, QString());
            QCOMPARE(fixture::cell(db, G + "01", 1, 1).course, QString());
            // Neither lesson fits: lesson 1 is taken by maths, lesson 2 by the other grade's PE.
            QCOMPARE(stats.placed(), 0);
            // The two unplaced rows are 初一's 语文 and 体育.
            QCOMPARE(stats.remaining, 2);
        }
    }

    // Settings that admit no draw leave their rows to later steps; the run ends
    // and the other rows are served.
    void limitsThatAdmitNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("limitTable");
        QTest::addColumn<int>("days");
        for (const QString &e : testsupport::engines()) {
            // With two days, a double has no day that is neither first nor last, and a pair two
            // days apart has no second day.
            QTest::newRow(qPrintable(e + ":double on two days")) << e << "pk_limit_link" << 2;
            QTest::newRow(qPrintable(e + ":pairs on two days")) << e << "pk_limit_across" << 2;
            // The morning holds only lesson 1 (morning 1), and the teacher is blocked there on
            // both days.
            QTest::newRow(qPrintable(e + ":half-day fully blocked")) << e << "pk_limit_course" << 2;
        }
    }
    void limitsThatAdmitNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, limitTable);
        QFETCH(int, days);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, days, 2, 1);
        fixture::addPlan(db, G, "01", "实验", "甲", 2);
        fixture::addPlan(db, G, "01", "语文", "乙", 2);
        if (limitTable == "pk_limit_course") {
            fixture::addCourseLimit(db, G, "实验", "只可以", "", "上午");
            fixture::addTeacherLimit(db, "甲", 1, 1);
            fixture::addTeacherLimit(db, "甲", 2, 1);
        } else {
            fixture::addLimit(db, limitTable, G, "实验");
        }
        const ArrangeStats stats = arrange_grade(db, G, 1);
        // Steps 1 to 3 are indexes 0 to 2, and none of them placed anything. The run still goes on
        // and places both 语文 lessons.
        QCOMPARE(stats.placedByStep[0] + stats.placedByStep[1] + stats.placedByStep[2], 0);
        QCOMPARE(fixture::remaining(db, G, "01", "语文"), 0);
    }

    // The first run of a grade finds no grid rows; they are made before step 1.
    void firstRunMakesGridRows_data() { testsupport::addEngineRows(); }
    void firstRunMakesGridRows()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        fixture::addGrade(db, G, 5, 6, 4);
        fixture::addPlan(db, G, "01", "实验", "甲", 2);
        fixture::addLimit(db, "pk_limit_link", G, "实验");
        // No prepare_grid_rows before this call: arrange_grade has to make the rows itself.
        const ArrangeStats stats = arrange_grade(db, G, 1);
        // Step 1 places one double, two cells in all.
        QCOMPARE(stats.placedByStep[0], 2);
        QCOMPARE(fixture::slotsOf(db, G + "01", "实验").size(), 2);
    }

    // A second run keeps what the first placed and places only what was left;
    // names with quotes go through as values.
    void secondRunPlacesOnlyWhatIsLeft_data() { testsupport::addEngineRows(); }
    void secondRunPlacesOnlyWhatIsLeft()
    {
        QFETCH(QString, engine);
        TempDatabase t(engine);
        const QSqlDatabase db = t.db();
        // The quote in the grade name and in O'Brien must be passed as a bound value for the
        // statements to work.
        const QString g = "初'一";
        // Each class has 20 slots for 20 lessons. Each main-course teacher has 18 lessons over the
        // three classes, so the first run is expected to leave lessons behind.
        fixture::addGrade(db, g, 5, 4, 2);
        for (const QString cls : {"01", "02", "03"}) {
            fixture::addPlan(db, g, cls, "语文", "O'Brien", 6);
            fixture::addPlan(db, g, cls, "数学", "李四", 6);
            fixture::addPlan(db, g, cls, "英语", "王五", 6);
            fixture::addPlan(db, g, cls, "体育", "赵六", 2, 4, "副课");
        }
        const ArrangeStats first = arrange_grade(db, g, 21);
        QVERIFY(first.placed() > 0);
        QVERIFY(first.remaining > 0);
        QHash<QString, fixture::Cell> before;
        for (const QString cls : {"01", "02", "03"})
            for (const Slot &s : allSlots())
                before.insert(cls + slot_key(s), fixture::cell(db, g + cls, s.hour, s.day));
        const ArrangeStats second = arrange_grade(db, g, 22);
        // The second run's remaining count is what the first left minus what the second placed.
        QCOMPARE(second.remaining, first.remaining - second.placed());
        int filled = 0;
        for (const QString cls : {"01", "02", "03"})
            for (const Slot &s : allSlots()) {
                const fixture::Cell was = before.value(cls + slot_key(s));
                const fixture::Cell now = fixture::cell(db, g + cls, s.hour, s.day);
                // A cell filled by the first run must be unchanged. A cell that was empty and is
                // now filled counts as new.
                if (!was.course.isEmpty()) {
                    QCOMPARE(now.course, was.course);
                    QCOMPARE(now.teacher, was.teacher);
                } else if (!now.course.isEmpty()) {
                    ++filled;
                }
            }
        // The newly filled class cells must equal the number of lessons the second run reports as
        // placed.
        QCOMPARE(filled, second.placed());
    }
};

// Runs the test with a core application object and no GUI.
QTEST_GUILESS_MAIN(ArrangeStepsTest)
#include "tst_arrange_steps.moc"
