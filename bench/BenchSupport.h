#pragma once
// Helpers the benchmarks share: the engines they run on, the Python
// yardsticks they start and the times kept for comparing with them.
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace benchsupport {

// PostgreSQL runs only when the test server is named (SUITE_PG_*); otherwise the benchmark is skipped.
inline bool skipWithoutServer(benchmark::State &state, const QString &engine)
{
    if (engine == QLatin1String("postgres") && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return true;
    }
    return false;
}

// Runs a Python script and returns what it printed; a null string when it
// could not run or failed (the yardstick scripts exit with 2 without openpyxl).
inline QString runPython(const QString &script, const QStringList &args)
{
    QProcess python;
    // Debian's interpreter carries python3-openpyxl even where another python3 comes first on PATH.
    const QString interpreter = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    python.start(interpreter, QStringList{script} + args);
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Keeps each benchmark's real time per iteration in milliseconds, for the
// comparisons printed after the results.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does.
    RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    QMap<QString, double> milliseconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.time_unit != benchmark::kMillisecond)
                continue;
            // With repetitions the median stands for the benchmark; a single run for itself.
            const QString name = QString::fromStdString(run.run_name.str());
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians.insert(name);
            if (run.run_type == Run::RT_Iteration && !medians.contains(name))
                milliseconds[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                milliseconds[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    QSet<QString> medians;
};

// Prints each job's time beside its yardstick's and their ratio, for the pairs
// (job, yardstick) of benchmark names that both ran.
inline void printRatios(const RecordingReporter &reporter, const QList<std::pair<QString, QString>> &pairs)
{
    for (const auto &[job, yardstick] : pairs) {
        if (!reporter.milliseconds.contains(job) || !reporter.milliseconds.contains(yardstick))
            continue;
        const double ours = reporter.milliseconds.value(job), theirs = reporter.milliseconds.value(yardstick);
        std::printf("%-45s %9.1f ms   yardstick %9.1f ms   ratio %.2f\n", qPrintable(job), ours, theirs, ours / theirs);
    }
}

// The "name milliseconds" lines a yardstick script printed.
inline QMap<QString, double> namedTimes(const QString &printed)
{
    QMap<QString, double> times;
    for (const QString &line : printed.split('\n')) {
        const QStringList words = line.split(' ');
        if (words.size() == 2)
            times[words[0]] = words[1].toDouble();
    }
    return times;
}

} // namespace benchsupport
