// Importing a course's subjective scores from a workbook of 1,500 rows (exam
// code, score; a few blank scores and a few bad ones), as the import dialog
// does: the file read, then the scope's scores replaced in one transaction.
// On SQLite and, with SUITE_PG_* set, on PostgreSQL; the reading alone too.
//
// Yardstick: python3-openpyxl reading the same file (openpyxl_import.py beside
// this file, read_only and default modes); the comparison is printed after the
// results, or a line saying openpyxl is missing.
#include "bench/BenchSupport.h"
#include "reading/ScoreTransfer.h"
#include "frame/Database.h"
#include "frame/Workbook.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRows = 1500;
const reading::ReadingScope kScope{"0101", "物理", ""};

QString workbookPath()
{
    static QTemporaryDir dir;
    return dir.filePath("scores.xlsx");
}

// The heading row, then exam codes with leading zeros (stored as texts) and
// scores: every 97th blank (imported as 0), every 301st not a number.
void writeWorkbook()
{
    QList<QStringList> rows{{"考号", "成绩"}};
    for (int i = 1; i <= kRows; ++i) {
        const QString score = i % 301 == 0 ? QStringLiteral("缺考")
                            : i % 97 == 0  ? QString()
                                           : QString::number((i * 37) % 120) + (i % 2 ? ".5" : "");
        rows.append({QString("%1").arg(i, 9, 10, QChar('0')), score});
    }
    frame::Workbook::writeRows(workbookPath(), rows);
}

void readOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(frame::Workbook::readFirstSheet(workbookPath()));
}

void import(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    testsupport::TempDatabase t(engine);
    const int refused = kRows / 301;
    for (auto _ : state) {
        const QStringList errors =
            reading::importSubjectiveScores(t.db(), kScope, frame::Workbook::readFirstSheet(workbookPath())).errors;
        if (errors.size() != refused)
            state.SkipWithError("wrong rows refused");
    }
    const int stored = frame::scalar(t.db(), "SELECT count(*) FROM ac_stud_score2").toInt();
    if (stored != kRows - refused)
        state.SkipWithError("wrong rows stored");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    writeWorkbook();
    benchmark::RegisterBenchmark("read_workbook_1500", readOnly)->Unit(benchmark::kMillisecond);
    for (const QString engine : {"sqlite", "postgres"})
        benchmark::RegisterBenchmark(qPrintable("import_workbook_1500/" + engine), import, engine)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const QMap<QString, double> theirs = benchsupport::namedTimes(
        benchsupport::runPython(QStringLiteral(READING_BENCH_DIR) + "/openpyxl_import.py", {workbookPath()}));
    if (theirs.isEmpty()) {
        std::printf("python3-openpyxl not found: no comparison\n");
        return 0;
    }
    std::printf("openpyxl reading the file: read_only %.1f ms, default mode %.1f ms\n", theirs.value("read_only"),
                theirs.value("full"));
    for (auto it = reporter.milliseconds.cbegin(); it != reporter.milliseconds.cend(); ++it)
        std::printf("%-32s %8.1f ms   openpyxl read_only takes %.2f times as long\n", qPrintable(it.key()),
                    it.value(), theirs.value("read_only") / it.value());
    return 0;
}
