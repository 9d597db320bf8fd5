#pragma once
// A job timed beside its yardstick (a hand-written statement that gives the
// same figures), the two interleaved in one process so that the machine's
// load falls on both alike. The benchmark's time is the job's; the counters
// give the yardstick's median, the median of the per-run ratios and the job's
// time per student, so growth shows as that figure rising with the size.
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A yardstick of its own name; the counters name it "<name>_ms" and
// "ratio_<name>" (plainly "yardstick_ms" and "ratio" when it has none).
struct Yardstick {
    std::string name;
    std::function<void()> run;
};

// `check` runs once before the timing: an empty text when the job and the
// yardsticks agree, else what differs (the benchmark then stops with it).
// `untimed`, when given, runs before every run of the job and of each
// yardstick, outside their time (to give all the same starting point). The
// job and its yardsticks run in turn, each of its runs beside one of each.
inline void sideBySide(benchmark::State &state, const std::function<void()> &job, const std::vector<Yardstick> &yardsticks,
                       const std::function<QString()> &check, int students, const std::function<void()> &untimed = {})
{
    if (const QString differs = check(); !differs.isEmpty()) {
        state.SkipWithError(qPrintable("the job and its yardstick differ: " + differs));
        return;
    }
    std::vector<double> ours;
    std::vector<std::vector<double>> theirs(yardsticks.size()), ratios(yardsticks.size());
    const auto timed = [&](const std::function<void()> &run) {
        if (untimed)
            untimed();
        QElapsedTimer timer;
        timer.start();
        run();
        return timer.nsecsElapsed() / 1e6;
    };
    for (auto _ : state) {
        const double a = timed(job);
        state.SetIterationTime(a / 1e3);
        ours.push_back(a);
        for (size_t i = 0; i < yardsticks.size(); ++i) {
            const double b = timed(yardsticks[i].run);
            theirs[i].push_back(b);
            ratios[i].push_back(a / b);
        }
    }
    for (size_t i = 0; i < yardsticks.size(); ++i) {
        const std::string &name = yardsticks[i].name;
        state.counters[name.empty() ? "yardstick_ms" : name + "_ms"] = median(theirs[i]);
        state.counters[name.empty() ? "ratio" : "ratio_" + name] = median(ratios[i]);
    }
    state.counters["us_per_student"] = median(ours) * 1e3 / students;
}

inline void sideBySide(benchmark::State &state, const std::function<void()> &job,
                       const std::function<void()> &yardstick, const std::function<QString()> &check, int students,
                       const std::function<void()> &untimed = {})
{
    sideBySide(state, job, std::vector<Yardstick>{{{}, yardstick}}, check, students, untimed);
}

} // namespace benchsupport
