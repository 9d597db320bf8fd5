// End of the school year on a register of 6,000 students (six grades of twenty
// classes of fifty): graduating the two final grades, and promoting the other
// four. Run with SUITE_PG_* set to measure PostgreSQL too.
#include "SchoolFixture.h"

#include "students/Promotion.h"

#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kClasses = 20;
constexpr int kPerClass = 50;

bool haveEngine(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return false;
    }
    return true;
}

// One end of a school year on a new register; only the step asked for is timed.
enum class Step { Graduation, Promotion };

void yearEnd(benchmark::State &state, const QString &engine, Step timed)
{
    if (!haveEngine(state, engine))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<testsupport::TempDatabase>(engine);
        studentstest::fillSchool(db->db(), kClasses, kPerClass);
        if (timed == Step::Graduation)
            state.ResumeTiming();
        students::do_graduate("0103", "2025-07-01", db->db());
        students::do_graduate("0203", "2025-07-01", db->db());
        if (timed == Step::Promotion) {
            state.ResumeTiming();
            students::do_upgrade(db->db());
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"}) {
        benchmark::RegisterBenchmark(("graduate_two_grades_of_6000/" + engine).toStdString().c_str(), yearEnd, engine,
                                     Step::Graduation)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("promote_four_grades_of_6000/" + engine).toStdString().c_str(), yearEnd, engine,
                                     Step::Promotion)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
