// Exam rooms and score sheets at a whole grade's size, on SQLite and, with
// SUITE_PG_* set, on PostgreSQL: random and ranking arrangements of 1,500
// students in 50 rooms, scaling 15,000 score rows, and one student's
// three-year sheet among 1,500 students x 6 terms x 9 courses x 4 exams, beside
// the single GROUP BY query such a sheet needs as a yardstick.
#include "scores/ExamRooms.h"
#include "scores/Exams.h"
#include "scores/ScoreBrowser.h"
#include "scores/ThreeYearSheet.h"
#include "scores/tests/ScoreFixture.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kClasses = 30;
constexpr int kPerClass = 50; // 1,500 students
const QStringList kCourses{"语文", "数学", "英语", "物理", "化学", "生物", "政治", "历史", "地理"};
const scores::RoomScope kScope{"0101", ""};

std::unique_ptr<testsupport::TempDatabase> school(benchmark::State &state, const QString &engine)
{
    // Only SUITE_PG_PORT decides whether PostgreSQL runs. Callers return on nullptr after the
    // error is set.
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return nullptr;
    }
    auto db = std::make_unique<testsupport::TempDatabase>(engine);
    // The roster of 30 × 50 students is written before the rooms, outside the transaction.
    scorestest::addGrade(db->db(), "0101", kClasses, kPerClass);
    frame::Transaction tx(db->db());
    // Fifty rooms inside one transaction. The fourth field is the start's number plus 29, padded
    // with zeros to four characters. Only rooms 1–5 get a two-digit value in the last field; the
    // rest get an empty one.
    for (int r = 1; r <= 50; ++r) {
        const QString start = QString("%101").arg(r, 2, 10, QChar('0'));
        scores::ExamRooms::addRoom(db->db(), kScope,
                                   {QString::number(r), start, "30", QString::number(start.toInt() + 29).rightJustified(4, '0'),
                                    "教学楼", r <= 5 ? QString("%1").arg(r, 2, 10, QChar('0')) : QString()});
    }
    tx.commit();
    return db;
}

void randomRooms(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    // Rooms are read once, outside the timed loop.
    const QList<scores::ExamRoom> rooms = scores::ExamRooms::rooms(t->db(), kScope);
    quint64 seed = 1;
    // The seed goes up each iteration, so every run arranges a different random order.
    for (auto _ : state)
        if (!scores::ExamRooms::arrangeRandomly(t->db(), kScope, rooms, 2, seed++).done())
            state.SkipWithError("refused");
}

void rankingRooms(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    // A ranking table holding each student's place. id % 700 repeats places across students (ids 1
    // and 701 both get 1), so the arrangement has to handle ties.
    frame::exec(t->db(), "CREATE TABLE temp_0101_1_2 (stud_status varchar(20), grade_place int)");
    frame::exec(t->db(), "INSERT INTO temp_0101_1_2 SELECT stud_status, id % 700 FROM xj_student_info");
    const QList<scores::ExamRoom> rooms = scores::ExamRooms::rooms(t->db(), kScope);
    for (auto _ : state)
        if (!scores::ExamRooms::arrangeByRanking(t->db(), kScope, rooms, 2, "temp_0101_1_2").done())
            state.SkipWithError("refused");
}

void scaleScores(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    const qint64 exam =
        scores::Exams::create(t->db(), {"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""}, 2).examId;
    // Ten courses of 1,500 students each, all scored 77, give the 15,000 rows.
    for (int c = 0; c < 10; ++c)
        scorestest::addCourseRows(t->db(), exam, "课程" + QString::number(c), 77); // 15,000 rows
    // Every iteration scales the same 15,000 rows across all courses.
    for (auto _ : state)
        if (!scores::ScoreBrowser::scale(t->db(), exam, scores::Exams::kAllCourses, "100").done())
            state.SkipWithError("refused");
}

std::unique_ptr<testsupport::TempDatabase> threeYears(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    // Returns the null pointer as it is, so the caller's check sees the skip.
    if (!t)
        return t;
    const QStringList types{"期中考试", "期末考试", "月考一", "月考二"};
    // For each term from terms(), four exam types, each with all nine courses scored 81.5 for
    // every student.
    for (const auto &[year, term] : scores::ThreeYearSheet::terms())
        for (const QString &type : types) {
            const qint64 exam =
                scores::Exams::create(t->db(), {"0101", type, year, term, QDate(2026, 11, 5), ""}, 2).examId;
            for (const QString &course : kCourses)
                scorestest::addCourseRows(t->db(), exam, course, 81.5);
        }
    return t;
}

void threeYearSheet(benchmark::State &state, const QString &engine)
{
    auto t = threeYears(state, engine);
    if (!t)
        return;
    for (auto _ : state)
        if (scores::ThreeYearSheet::lines(t->db(), "S01010101", scores::ThreeYearSheet::Basis::AllExams).size() != 9)
            state.SkipWithError("wrong sheet");
}

void threeYearByHand(benchmark::State &state, const QString &engine)
{
    auto t = threeYears(state, engine);
    if (!t)
        return;
    for (auto _ : state) {
        // The yardstick is one GROUP BY over year, term and course for the same student. Rows with
        // an empty course name are left out.
        QSqlQuery q = frame::exec(t->db(), "SELECT stud_year, term, course_name, avg(exam_score) FROM ac_current_score "
                                           "WHERE stud_status = ? AND course_name <> '' GROUP BY stud_year, term, course_name",
                                  {"S01010101"});
        int rows = 0;
        // The rows are walked and counted so the query's results are actually fetched.
        // DoNotOptimize keeps the count from being discarded.
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Five benchmarks per engine. Unlike the transfer benchmarks, nothing here prints ratios
    // afterwards.
    for (const QString engine : {"sqlite", "postgres"}) {
        benchmark::RegisterBenchmark(qPrintable("random_rooms_1500/" + engine), randomRooms, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("ranking_rooms_1500/" + engine), rankingRooms, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("scale_15000/" + engine), scaleScores, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("three_year_sheet/" + engine), threeYearSheet, engine)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("three_year_group_by/" + engine), threeYearByHand, engine)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
