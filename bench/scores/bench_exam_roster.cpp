// Creating an exam for a grade of 1,500 students (roster in one transaction),
// posting 9 courses for it, then deleting the courses and the exam, on SQLite
// and, with SUITE_PG_* set, on PostgreSQL.
#include "scores/Exams.h"
#include "scores/tests/ScoreFixture.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Thirty classes of fifty give the 1,500 roster rows that createExam expects Exams::create to
// report.
constexpr int kClasses = 30;
constexpr int kPerClass = 50; // 1,500 students
const QStringList kCourses{"语文", "数学", "英语", "物理", "化学", "生物", "政治", "历史", "地理"};

// Returns null after marking the benchmark skipped when PostgreSQL is asked for without
// SUITE_PG_PORT, so callers must return on null; otherwise a new temporary database holding grade
// 0101 with 30 classes of 50 students.
std::unique_ptr<testsupport::TempDatabase> school(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return nullptr;
    }
    auto db = std::make_unique<testsupport::TempDatabase>(engine);
    scorestest::addGrade(db->db(), "0101", kClasses, kPerClass);
    return db;
}

const scores::ExamSpec kExam{"0101", "期中考试", "第一学年", "上半学期", QDate(2026, 11, 5), ""};

void createExam(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    // Only the creation is timed; the roster check and the removal run paused, so every iteration
    // creates the exam into a database that no longer holds the previous one.
    for (auto _ : state) {
        const scores::ExamCreation made = scores::Exams::create(t->db(), kExam, 2);
        state.PauseTiming();
        if (made.rosterRows != kClasses * kPerClass)
            state.SkipWithError("roster incomplete");
        scores::Exams::remove(t->db(), made.examId);
        state.ResumeTiming();
    }
}

// Deleting an exam that holds its roster and 9 courses: 15,000 rows.
void deleteExam(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    for (auto _ : state) {
        // Creating the exam and filling nine courses of rows is untimed; the timed part removes
        // one course, then all courses, then the exam itself.
        state.PauseTiming();
        const qint64 id = scores::Exams::create(t->db(), kExam, 2).examId;
        for (const QString &course : kCourses)
            scorestest::addCourseRows(t->db(), id, course, 88.5);
        state.ResumeTiming();
        scores::Exams::removeCourseScores(t->db(), id, "数学");
        scores::Exams::removeCourseScores(t->db(), id, scores::Exams::kAllCourses);
        scores::Exams::remove(t->db(), id);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each engine gets both benchmarks, named with an engine suffix such as
    // "create_exam_1500/sqlite"; PostgreSQL ones skip themselves at run time when no server is
    // configured.
    for (const QString engine : {"sqlite", "postgres"}) {
        benchmark::RegisterBenchmark(qPrintable("create_exam_1500/" + engine), createExam, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("delete_exam_1500x9/" + engine), deleteExam, engine)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
