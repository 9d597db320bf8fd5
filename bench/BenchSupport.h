#pragma once
// Helpers the benchmarks share: the engines they run on and the Python
// yardsticks they start.
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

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

} // namespace benchsupport
