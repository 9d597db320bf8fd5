// Moving reading data between courses at a whole grade's size, on SQLite and,
// with SUITE_PG_* set, on PostgreSQL: copying 1,500 objective sheets to another
// course, and summing three courses' subjective scores of 1,500 exam codes.
// Yardstick for each: one hand-written INSERT ... SELECT; the ratios are
// printed after the results (run with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true for medians of interleaved runs).
#include "reading/AnswerStore.h"
#include "reading/ScoreTransfer.h"
#include "bench/BenchSupport.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSheets = 1500;
const reading::ReadingScope kSource{"0101", "物理", ""};
const reading::ReadingScope kTarget{"0101", "理综", ""};
const QStringList kCourses{"物理", "化学", "生物"};

QString examCode(int n) { return QString("%1").arg(n, 9, 10, QChar('0')); }

// Every benchmark builds its own fresh database, outside its timed loop.
std::unique_ptr<testsupport::TempDatabase> grade(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return nullptr;
    auto t = std::make_unique<testsupport::TempDatabase>(engine);
    reading::AnswerStore store(t->db(), kSource);
    // Every sheet and the key share the same 100 answers, so the copied lines are all alike apart
    // from the exam code.
    const QString answers = QString("ABCDEFGHIJ").repeated(10);
    store.storeKey("A" + examCode(0) + answers, true);
    frame::Transaction tx(t->db());
    for (int i = 1; i <= kSheets; ++i)
        store.storeSheet(reading::SheetKind::Objective, i, examCode(i), "A" + examCode(i) + answers);
    // 4,500 score rows: each of the three courses gets one row per exam code, scored i % 60 plus a
    // half. For example i = 61 gives "1.5".
    for (const QString &course : kCourses)
        for (int i = 1; i <= kSheets; ++i)
            frame::exec(t->db(),
                        "INSERT INTO ac_stud_score2 (grade_code, course_name, group_name, exam_code, score) "
                        "VALUES ('0101', ?, '', ?, ?)",
                        {course, examCode(i), QString::number(i % 60) + ".5"});
    // The sheets and scores commit together. The key is stored before the transaction opens.
    tx.commit();
    return t;
}

void copySheets(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    for (auto _ : state)
        if (reading::copyObjectiveSheets(t->db(), kSource, kTarget) != kSheets)
            state.SkipWithError("wrong count");
}

void copyByHand(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    for (auto _ : state) {
        frame::Transaction tx(t->db());
        // The target scope is cleared first, so each iteration copies into an empty scope and the
        // row count stays the same across runs.
        frame::exec(t->db(), "DELETE FROM ac_stud_answer1 WHERE " + kTarget.condition(), kTarget.binds());
        // Placeholders are positional. The target's three values fill the SELECT list, then the
        // source's binds fill the WHERE condition, in that order.
        frame::exec(t->db(),
                    "INSERT INTO ac_stud_answer1 (num_code, grade_code, course_name, group_name, term, exam_code, "
                    "answer_result, card_type) SELECT num_code, ?, ?, ?, term, exam_code, answer_result, card_type "
                    "FROM ac_stud_answer1 WHERE " + kSource.condition(),
                    kTarget.values() + kSource.binds());
        tx.commit();
    }
}

void sumCourses(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    for (auto _ : state)
        if (reading::sumSubjectiveScores(t->db(), "0101", "", kCourses, kTarget) != kSheets)
            state.SkipWithError("wrong count");
}

void sumByHand(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    for (auto _ : state) {
        frame::Transaction tx(t->db());
        // Clears earlier sums in the target scope before the next INSERT ... SELECT.
        frame::exec(t->db(), "DELETE FROM ac_stud_score2 WHERE " + kTarget.condition(), kTarget.binds());
        // COALESCE matches rows with a NULL group as well as an empty one. Each exam code sums
        // three rows: for i = 1 that is 3 × 1.5 = 4.5.
        frame::exec(t->db(),
                    "INSERT INTO ac_stud_score2 (grade_code, course_name, group_name, exam_code, score) "
                    "SELECT ?, ?, ?, exam_code, sum(score) FROM ac_stud_score2 WHERE grade_code = ? "
                    "AND COALESCE(group_name, '') = ? AND course_name IN (?, ?, ?) GROUP BY exam_code",
                    kTarget.values() + QVariantList{"0101", ""} + QVariantList{kCourses[0], kCourses[1], kCourses[2]});
        tx.commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<std::pair<QString, QString>> pairs;
    for (const QString engine : {"sqlite", "postgres"}) {
        // UseRealTime makes the library add "/real_time" to the reported names, which is why the
        // pairs below use that suffix.
        benchmark::RegisterBenchmark(qPrintable("copy_sheets_1500/" + engine), copySheets, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(qPrintable("copy_insert_select_1500/" + engine), copyByHand, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(qPrintable("sum_three_courses_1500/" + engine), sumCourses, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(qPrintable("sum_insert_select_1500/" + engine), sumByHand, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Each pair sets a library routine against its hand-written INSERT ... SELECT on the same
        // engine. printRatios reports them after the run.
        pairs.append({"copy_sheets_1500/" + engine + "/real_time", "copy_insert_select_1500/" + engine + "/real_time"});
        pairs.append({"sum_three_courses_1500/" + engine + "/real_time", "sum_insert_select_1500/" + engine + "/real_time"});
    }
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    benchsupport::printRatios(reporter, pairs);
    return 0;
}
