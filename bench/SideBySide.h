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

// `check` runs once before the timing: an empty text when the job and the
// yardstick agree, else what differs (the benchmark then stops with it).
// `untimed`, when given, runs before every run of the job and of the
// yardstick, outside their time (to give both the same starting point).
inline void sideBySide(benchmark::State &state, const std::function<void()> &job,
                       const std::function<void()> &yardstick, const std::function<QString()> &check, int students,
                       const std::function<void()> &untimed = {})
{
    if (const QString differs = check(); !differs.isEmpty()) {
        state.SkipWithError(qPrintable("the job and its yardstick differ: " + differs));
        return;
    }
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        if (untimed)
            untimed();
        QElapsedTimer timer;
        timer.start();
        job();
        const double a = timer.nsecsElapsed() / 1e6;
        if (untimed)
            untimed();
        timer.restart();
        yardstick();
        const double b = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(a / 1e3);
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / b);
    }
    state.counters["yardstick_ms"] = median(theirs);
    state.counters["ratio"] = median(ratios);
    state.counters["us_per_student"] = median(ours) * 1e3 / students;
}

} // namespace benchsupport
