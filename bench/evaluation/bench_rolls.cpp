// The teacher rolls of a whole school (6 grades × 10 classes × 15 teachers,
// EvaluationSchool.h) on SQLite and, with SUITE_PG_* set, on PostgreSQL: the
// class-teacher roll generated from the teacher roll, and a roll of 1,000 rows
// imported from an .xlsx workbook ("覆盖", so every round replaces the roll).
//
// Yardstick for the import: python3-openpyxl reading the same workbook
// (openpyxl_read.py beside this file), printed after the results beside the
// suite's own reading of it; skipped with a note when openpyxl is missing.
#include "EvaluationSchool.h"
#include "frame/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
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
    if (!bench::engineAvailable(state, engine))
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

// openpyxl against the suite reading the same workbook, best of five each.
void compareWithOpenpyxl()
{
    QTemporaryDir dir;
    const QString path = rollWorkbook(dir);
    double ours = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        frame::Workbook::readFirstSheet(path);
        ours = std::min(ours, timer.nsecsElapsed() / 1e6);
    }
    QProcess python;
    // Debian's interpreter carries python3-openpyxl even where another python3 comes first on PATH.
    const QString interpreter = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    python.start(interpreter, {QStringLiteral(EVALUATION_BENCH_DIR) + "/openpyxl_read.py", path, "5"});
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        std::printf("python3-openpyxl not found: no comparison for the roll import\n");
        return;
    }
    const double theirs = QString::fromUtf8(python.readAllStandardOutput()).section(' ', 1).toDouble();
    std::printf("roll workbook of %d rows read: openpyxl (read_only) %.1f ms   suite %.1f ms   %.1fx\n", kImportRows,
                theirs, ours, theirs / ours);
}

} // namespace

BENCHMARK_CAPTURE(classTeacherRoll, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(classTeacherRoll, postgres, QString("postgres"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rollImport, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rollImport, postgres, QString("postgres"))->Unit(benchmark::kMillisecond);
BENCHMARK(rollWorkbookRead)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithOpenpyxl();
    return 0;
}
