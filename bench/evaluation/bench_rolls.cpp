// The teacher rolls of a whole school (6 grades × 10 classes × 15 teachers,
// EvaluationSchool.h) on SQLite and, with SUITE_PG_* set, on PostgreSQL: the
// class-teacher roll generated from the teacher roll, and a roll of 1,000 rows
// imported from an .xlsx workbook ("覆盖", so every round replaces the roll).
//
// Yardstick for the import: python3-openpyxl reading the same workbook
// (bench/reading/openpyxl_import.py), printed after the results beside the
// suite's reading and imports; skipped with a note when openpyxl is missing.
#include "EvaluationSchool.h"
#include "frame/Workbook.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kImportRows = 1000;

void classTeacherRoll(benchmark::State &state, const QString &engine)
{
    auto t = benchschool::school(state, engine, false);
    if (!t)
        return;
    int written = 0;
    for (auto _ : state)
        written = evaluation::generateClassTeacherRoll(t->db(), 2);
    if (written != benchschool::kGrades * benchschool::kClasses * benchschool::kCourses.size())
        state.SkipWithError("wrong number of class-teacher rows");
    state.counters["rows"] = written;
}

// The roll workbook: a title row, then 1,000 teachers spread over the six
// grades and fifteen courses, with class lists of one to five classes.
QString rollWorkbook(const QTemporaryDir &dir)
{
    QList<QStringList> rows{{"编号", "姓名", "年级代码", "班级列表", "课程"}};
    for (int r = 0; r < kImportRows; ++r) {
        const QString id = QString("%1").arg(r + 1, 4, 10, QChar('0'));
        QString list;
        for (int c = 0; c <= r % 5; ++c)
            list += benchschool::classNumber((r + 2 * c) % benchschool::kClasses);
        rows << QStringList{id, "教师" + id, benchschool::gradeCode(r % benchschool::kGrades), list,
                            benchschool::kCourses[r % benchschool::kCourses.size()]};
    }
    const QString path = dir.filePath("roll.xlsx");
    frame::Workbook::writeRows(path, rows);
    return path;
}

void rollImport(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    evaluationtest::EvaluationDb t(engine);
    QTemporaryDir dir;
    const QString path = rollWorkbook(dir);
    for (auto _ : state) {
        const evaluation::RollImport done = evaluation::importRollFile(t.db(), path, true);
        if (done.stored != kImportRows || !done.errors.isEmpty()) {
            state.SkipWithError(qPrintable("import failed: " + done.errors.left(200)));
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kImportRows);
}

void rollWorkbookRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = rollWorkbook(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(frame::Workbook::readFirstSheet(path));
}

// openpyxl reading the roll workbook, against the suite's reading and imports.
void compareWithOpenpyxl(const QMap<QString, double> &ours)
{
    QTemporaryDir dir;
    const QMap<QString, double> theirs =
        benchsupport::namedTimes(benchsupport::runPython(QStringLiteral(OPENPYXL_READ_SCRIPT), {rollWorkbook(dir)}));
    if (theirs.isEmpty()) {
        std::printf("python3-openpyxl not found: no comparison for the roll import\n");
        return;
    }
    std::printf("openpyxl reading the roll workbook: read_only %.1f ms, default mode %.1f ms\n", theirs.value("read_only"),
                theirs.value("full"));
    for (auto it = ours.cbegin(); it != ours.cend(); ++it)
        if (it.key().startsWith("roll"))
            std::printf("%-32s %8.1f ms   openpyxl read_only takes %.2f times as long\n", qPrintable(it.key()), it.value(),
                        theirs.value("read_only") / it.value());
}

} // namespace

BENCHMARK_CAPTURE(classTeacherRoll, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(classTeacherRoll, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(rollImport, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(rollImport, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rollWorkbookRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    compareWithOpenpyxl(reporter.milliseconds);
    return 0;
}
