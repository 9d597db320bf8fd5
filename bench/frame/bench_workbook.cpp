// Writing and reading a workbook of a whole school's size: 10,000 rows of 35
// cells (codes with leading zeros, numbers, Chinese texts).
//
// When python3-openpyxl is installed, openpyxl_workbook.py beside this file
// times the same rows in openpyxl's fastest modes (write_only, read_only) and
// the ratios are printed after the results.
#include "bench/BenchSupport.h"
#include "frame/Workbook.h"

#include <QCoreApplication>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QList<QStringList> schoolRows()
{
    QList<QStringList> rows;
    for (int r = 0; r < 10000; ++r) {
        QStringList cells;
        for (int c = 0; c < 35; ++c)
            cells << (c == 0 ? QString("0%1").arg(r) : c % 3 ? QString::number(r * 35 + c) : QString("文本%1").arg(c));
        rows << cells;
    }
    return rows;
}

void writeWorkbook(benchmark::State &state)
{
    const QList<QStringList> rows = schoolRows();
    QTemporaryDir dir;
    for (auto _ : state)
        frame::Workbook::writeRows(dir.filePath("w.xlsx"), rows);
}
BENCHMARK(writeWorkbook)->Unit(benchmark::kMillisecond);

void readWorkbook(benchmark::State &state)
{
    QTemporaryDir dir;
    frame::Workbook::writeRows(dir.filePath("r.xlsx"), schoolRows());
    for (auto _ : state)
        benchmark::DoNotOptimize(frame::Workbook::readFirstSheet(dir.filePath("r.xlsx")));
}
BENCHMARK(readWorkbook)->Unit(benchmark::kMillisecond);

// openpyxl's times for "write" and "read", or nothing when it is not installed.
QMap<QString, double> openpyxlTimes()
{
    QTemporaryDir dir;
    return benchsupport::namedTimes(benchsupport::runPython(QString::fromUtf8(OPENPYXL_SCRIPT), {dir.path()}));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const QMap<QString, double> theirs = openpyxlTimes();
    if (theirs.isEmpty()) {
        std::printf("python3-openpyxl not found: no comparison\n");
        return 0;
    }
    for (const auto &[operation, ours] : {std::pair{QString("write"), QString("writeWorkbook")},
                                           std::pair{QString("read"), QString("readWorkbook")}}) {
        if (!theirs.contains(operation) || !reporter.milliseconds.contains(ours))
            continue;
        const double mine = reporter.milliseconds.value(ours);
        std::printf("%-5s openpyxl %9.1f ms   suite %9.1f ms   %.1fx faster\n", qPrintable(operation),
                    theirs.value(operation), mine, theirs.value(operation) / mine);
    }
    return 0;
}
