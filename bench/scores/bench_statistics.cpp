// Statistics of one exam of 1,500 students in 30 classes and 9 courses, on
// SQLite and, with SUITE_PG_* set, on PostgreSQL: class averages, student
// ranking, the ranking table's build and export, score bands, place bands,
// teacher statistics and standard scores. Yardsticks: the averages and places
// by one hand-written GROUP BY + RANK() query, band counts by one COUNT(CASE ...)
// GROUP BY query, (PostgreSQL) standard deviations by stddev_samp, and the
// export's workbook against python3-openpyxl writing the same rows
// (openpyxl_ranking.py beside this file; skipped when openpyxl is missing).
#include "scores/BandStats.h"
#include "scores/ClassAverages.h"
#include "scores/RankingTable.h"
#include "scores/StudentRanking.h"
#include "scores/TeacherStats.h"
#include "GradeExam.h"
#include "bench/BenchSupport.h"
#include "frame/Database.h"

#include "frame/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace benchexam;

// The exam with its course rows: scores spread over 0..150, a few absent, a teacher per class and course.
Exam makeExam(const QString &engine)
{
    Exam e = gradeExam(engine);
    const QSqlDatabase db = e.db->db();
    frame::Transaction tx(db);
    for (int c = 0; c < kCourses.size(); ++c) {
        scorestest::addCourseRows(db, e.id, kCourses[c], 0);
        frame::exec(db,
                    "UPDATE ac_current_score SET exam_score = (id * 37 + ?) % 151, "
                    "bool_absence = CASE WHEN id % 211 = 0 THEN 'T' ELSE NULL END "
                    "WHERE exam_id = ? AND course_name = ?",
                    {c * 11, e.id, kCourses[c]});
        for (int k = 1; k <= kClasses; ++k)
            frame::exec(db,
                        "INSERT INTO ac_course_teacher (teacher, grade_code, class_code, course_name) VALUES (?, '0101', ?, ?)",
                        {QStringLiteral("教师%1").arg(k % 10), "0101" + QString::number(k).rightJustified(2, '0'),
                         kCourses[c]});
    }
    tx.commit();
    return e;
}

QList<scores::Band> presetBands()
{
    const scores::BandPreset preset = *scores::scoreBandPreset("150");
    QList<scores::Band> out;
    for (const QString &b : preset.bands)
        out << *scores::parseBand(b);
    return out;
}

using Step = std::function<void(const QSqlDatabase &, qint64)>;

void run(benchmark::State &state, const QString &engine, const Step &step)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    const Exam e = makeExam(engine);
    for (auto _ : state)
        step(e.db->db(), e.id);
}

scores::StatScope scope(qint64 id) { return {id, "0101", {}, false}; }

void classAverages(const QSqlDatabase &db, qint64 id)
{
    scores::ClassAverageRun run{kCourses, 0, {}, scores::readPassLines(db)};
    benchmark::DoNotOptimize(
        scores::classAverages(scores::ExamScores::load(db, scope(id)), run, scores::ClassDirectory::load(db)));
}

void ranking(const QSqlDatabase &db, qint64 id)
{
    benchmark::DoNotOptimize(
        scores::studentRanking(scores::ExamScores::load(db, scope(id)), kCourses, scores::ClassDirectory::load(db)));
}

void rankingTable(const QSqlDatabase &db, qint64 id)
{
    static QRandomGenerator random(1);
    scores::RankingTable::build(db, id, random);
    benchmark::DoNotOptimize(scores::RankingTable::exportRows(db, id));
}

void scoreBands(const QSqlDatabase &db, qint64 id)
{
    scores::ScoreBandRun run;
    run.course = "数学";
    run.bands = presetBands();
    benchmark::DoNotOptimize(
        scores::scoreBands(scores::ExamScores::load(db, scope(id)), run, scores::ClassDirectory::load(db)));
}

void placeBands(const QSqlDatabase &db, qint64 id)
{
    benchmark::DoNotOptimize(scores::placeBands(scores::ExamScores::load(db, scope(id)), kCourses,
                                                scores::placeBandPresets(), scores::ClassDirectory::load(db)));
}

void teachers(const QSqlDatabase &db, qint64 id)
{
    benchmark::DoNotOptimize(scores::teacherStats(scores::ExamScores::load(db, scope(id)),
                                                  scores::courseTeachers(db, "0101", kCourses), scores::TeacherRun{}));
}

void standardScores(const QSqlDatabase &db, qint64 id)
{
    benchmark::DoNotOptimize(scores::studentStandardScores(scores::ExamScores::load(db, scope(id)), kCourses,
                                                           scores::ClassDirectory::load(db), false));
}

// Yardstick: class averages per course and their places in one statement.
void groupByRank(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery q = frame::exec(db,
                              "SELECT class_code, course_name, avg(exam_score) AS a, "
                              "RANK() OVER (PARTITION BY course_name ORDER BY avg(exam_score) DESC) "
                              "FROM ac_current_score WHERE exam_id = ? AND course_name <> '' "
                              "GROUP BY class_code, course_name",
                              {id});
    while (q.next())
        benchmark::DoNotOptimize(q.value(2));
}

// Yardstick: the nine bands of one course per class in one statement.
void bandCounts(const QSqlDatabase &db, qint64 id)
{
    QStringList cases;
    for (const scores::Band &band : presetBands()) {
        cases << QStringLiteral("COUNT(CASE WHEN exam_score >= %1 AND exam_score < %2 THEN 1 END)")
                     .arg(band.low)
                     .arg(band.high + 1);
    }
    QSqlQuery q = frame::exec(db,
                              "SELECT class_code, " + cases.join(", ") +
                                  " FROM ac_current_score WHERE exam_id = ? AND course_name = '数学' GROUP BY class_code",
                              {id});
    while (q.next())
        benchmark::DoNotOptimize(q.value(1));
}

// Yardstick (PostgreSQL): mean and deviation per course.
void deviations(benchmark::State &state, const QString &engine)
{
    if (engine != "postgres") {
        state.SkipWithError("stddev_samp is PostgreSQL's");
        return;
    }
    run(state, engine, [](const QSqlDatabase &db, qint64 id) {
        QSqlQuery q = frame::exec(db,
                                  "SELECT course_name, avg(exam_score), stddev_samp(exam_score) FROM ac_current_score "
                                  "WHERE exam_id = ? AND course_name <> '' GROUP BY course_name",
                                  {id});
        while (q.next())
            benchmark::DoNotOptimize(q.value(2));
    });
}

// The export's rows written by the suite's workbook writer and by openpyxl, best of three each.
void compareWithOpenpyxl()
{
    const Exam e = makeExam("sqlite");
    QRandomGenerator random(2);
    scores::RankingTable::build(e.db->db(), e.id, random);
    const QList<QStringList> rows = scores::RankingTable::exportRows(e.db->db(), e.id);
    QTemporaryDir dir;
    double ours = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        frame::Workbook::writeRows(dir.filePath("suite.xlsx"), rows, QStringLiteral("名次"));
        ours = std::min(ours, timer.nsecsElapsed() / 1e6);
    }
    QJsonArray json;
    for (const QStringList &row : rows)
        json.append(QJsonArray::fromStringList(row));
    QFile file(dir.filePath("rows.json"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    file.close();
    const QString printed = benchsupport::runPython(QStringLiteral(SCORES_BENCH_DIR) + "/openpyxl_ranking.py",
                                                    {file.fileName(), dir.filePath("openpyxl.xlsx"), "3"});
    if (printed.isNull()) {
        std::printf("python3-openpyxl not found: no comparison\n");
        return;
    }
    const double theirs = printed.section(' ', 1).toDouble();
    std::printf("ranking export, %lld rows: openpyxl %.1f ms   suite %.1f ms\n", qlonglong(rows.size()), theirs, ours);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<QPair<const char *, Step>> steps = {
        {"class_averages", classAverages}, {"student_ranking", ranking},  {"ranking_table_build_export", rankingTable},
        {"score_bands", scoreBands},       {"place_bands", placeBands}, {"teacher_statistics", teachers},
        {"standard_scores", standardScores}, {"yardstick_group_by_rank", groupByRank},
        {"yardstick_band_counts", bandCounts}};
    for (const QString engine : {"sqlite", "postgres"}) {
        for (const auto &[name, step] : steps)
            benchmark::RegisterBenchmark(qPrintable(QString(name) + "/" + engine),
                                         [engine, step](benchmark::State &s) { run(s, engine, step); })
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("yardstick_stddev_samp/" + engine), deviations, engine)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithOpenpyxl();
    return 0;
}
