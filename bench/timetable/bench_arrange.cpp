// Arranging the large school (LargeSchool.h) with one limit of every kind. Reports the
// time per grade (load, steps, save) and the lessons left unplaced. Run with
// SUITE_PG_* set to measure PostgreSQL too.
#include "LargeSchool.h"

#include "timetable/Arranger.h"

#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using benchschool::kGrades;
using benchschool::largeSchool;

// Each iteration builds the large school untimed, then arranges grades 1 to 6 in turn with one
// clock per grade. The seed grows across grades and iterations: with two iterations, seeds 1 to 6
// are used, then 7 to 12.
void arrangeSchool(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return;
    }
    std::uint64_t seed = 1;
    double load = 0, steps = 0, save = 0;
    int unplaced = 0, placed = 0, teachers = 0;
    // Whole load, run and save time per grade, summed over iterations.
    std::array<double, kGrades> perGrade{};
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<testsupport::TempDatabase>(engine);
        teachers = sample::buildSchool(db->db(), largeSchool());
        // Placement counts restart each iteration, so they report the last run.
        unplaced = 0;
        placed = 0;
        state.ResumeTiming();
        for (int g = 1; g <= kGrades; ++g) {
            QElapsedTimer clock;
            clock.start();
            timetable::Arranger a(sample::gradeName(g), seed++);
            a.load(db->db());
            // The three readings are cumulative on one clock: loaded 40, ran 340 and saved 380
            // give load 40, steps 300, save 40 and 380 for the grade.
            const double loaded = clock.nsecsElapsed() / 1e6;
            a.run();
            const double ran = clock.nsecsElapsed() / 1e6;
            a.save(db->db());
            const double saved = clock.nsecsElapsed() / 1e6;
            load += loaded;
            steps += ran - loaded;
            save += saved - ran;
            perGrade[size_t(g - 1)] += saved;
            unplaced += a.stats().remaining;
            placed += a.stats().placed();
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    // Times are averaged over iterations, and the three phase counters also over the six grades:
    // two runs with 480 ms of loading in total give 40 ms per grade.
    const double runs = double(state.iterations());
    state.counters["teachers"] = teachers;
    state.counters["placed"] = placed;
    state.counters["unplaced"] = unplaced;
    state.counters["load_ms/grade"] = load / runs / kGrades;
    state.counters["steps_ms/grade"] = steps / runs / kGrades;
    state.counters["save_ms/grade"] = save / runs / kGrades;
    for (int g = 0; g < kGrades; ++g)
        state.counters["grade" + std::to_string(g + 1) + "_ms"] = perGrade[size_t(g)] / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"})
        benchmark::RegisterBenchmark(("arrange_six_grades_of_20_classes/" + engine).toStdString().c_str(),
                                     arrangeSchool, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
