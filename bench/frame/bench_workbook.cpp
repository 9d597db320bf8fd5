// Writing and reading a workbook of a whole school's size: 10,000 rows of 35
// cells (codes with leading zeros, numbers, Chinese texts).
#include "frame/Workbook.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
