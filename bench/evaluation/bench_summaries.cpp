// The evaluation summaries of a whole school (6 grades × 10 classes × 15
// teachers, EvaluationSchool.h) on SQLite and, with SUITE_PG_* set, on
// PostgreSQL: per role the summary with its places (ranked within each grade by
// the sum of all items) and the item summary. Yardstick: the ordinary teachers'
// summary and places by one hand-written GROUP BY + RANK() statement, whose
// places are checked against the summary's once before timing; the ratios are
// printed after the results.
#include "EvaluationSchool.h"
#include "evaluation/Summaries.h"

#include <QCoreApplication>

namespace {

using evaluation::class_teacher_mode;
using Role = class_teacher_mode::Role;

// The grade code is the first four characters of a class code (class "010203" falls in grade
// "0102"); the hand-written statement's substr(class_code, 1, 4) must match this length, or its
// grades, and so its partitions and places, would differ from the summary's.
constexpr int kGradeLen = 4;

// Times one role's summary with places ranked within each grade by the sum of all items.
void summary(benchmark::State &state, const QString &engine, Role role)
{
    auto t = benchschool::school(state, engine, true);
    if (!t)
        return;
    for (auto _ : state)
        evaluation::summarise(t->db(), role, evaluation::RankGroup::Grade, evaluation::RankValue::AllItems, kGradeLen);
    // Counts every row of the table after the runs, not just this role's rows.
    state.counters["rows"] = frame::scalar(t->db(), "SELECT count(*) FROM eva_teacher_sumscore").toInt();
}

// Times one role's item summary on the same school.
void itemSummary(benchmark::State &state, const QString &engine, Role role)
{
    auto t = benchschool::school(state, engine, true);
    if (!t)
        return;
    for (auto _ : state)
        evaluation::summariseItems(t->db(), role, kGradeLen);
    state.counters["rows"] = frame::scalar(t->db(), "SELECT count(*) FROM eva_read_sumscore").toInt();
}

// The ordinary teachers' summary as one statement: averages per grade, number,
// name and course (a missing score counting 0), the class list from the roll,
// and the grade's average, head count and places by window functions.
QString summaryByHand()
{
    // averaged feeds the inner GROUP BY and named the column lists; both hold the same columns in
    // the same order, items first, then part_score and all_score.
    QStringList averaged, named, cols;
    for (int n = 1; n <= benchschool::kItems; ++n) {
        averaged << QString("ROUND(AVG(COALESCE(a%1, 0)), 3) AS a%1").arg(n);
        named << QString("a%1").arg(n);
    }
    averaged << "ROUND(AVG(COALESCE(part_score, 0)), 3) AS part_score"
             << "ROUND(AVG(COALESCE(all_score, 0)), 3) AS all_score";
    named << "part_score" << "all_score";
    const QString condition = class_teacher_mode::ordinary().condition();
    // The window functions run over the grouped rows, one per teacher and course in a grade, so
    // the grade's average is the mean of those averages. RANK gives ties the same place and skips
    // the next one: all_score 90, 90, 80 gives places 1, 1, 3. The class subquery takes only one
    // class_code from the roll.
    return "INSERT INTO eva_teacher_sumscore (id, teacher_name, course_name, grade_code, class_code, " + named.join(", ") +
           ", grade_avg_score, grade_prs_num, grade_place) "
           "SELECT s.id, s.teacher_name, s.course_name, s.grade_code, "
           "(SELECT b.class_code FROM eva_teacher_list b WHERE b.grade_code = s.grade_code AND b.id = s.id "
           "AND b.course_name = s.course_name LIMIT 1), s." + named.join(", s.") +
           ", ROUND(AVG(s.all_score) OVER (PARTITION BY s.grade_code), 3), COUNT(*) OVER (PARTITION BY s.grade_code), "
           "RANK() OVER (PARTITION BY s.grade_code ORDER BY s.all_score DESC) "
           "FROM (SELECT substr(class_code, 1, 4) AS grade_code, id, teacher_name, course_name, " + averaged.join(", ") +
           " FROM eva_teacher_score WHERE " + condition +
           " GROUP BY substr(class_code, 1, 4), id, teacher_name, course_name) s";
}

// Deleting the ordinary rows first puts every run back to the same starting point, with the
// class-teacher rows untouched, and the transaction makes the delete and the insert one commit.
void runSummaryByHand(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    frame::exec(db, "DELETE FROM eva_teacher_sumscore WHERE " + class_teacher_mode::ordinary().condition());
    frame::exec(db, summaryByHand());
    tx.commit();
}

// One line per row, "grade:id:course:place:head count", in a fixed order so that two lists compare
// line by line. The casts turn the numbers into text before they are concatenated.
QStringList places(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT grade_code || ':' || id || ':' || course_name || ':' || CAST(grade_place AS VARCHAR(10)) "
                             "|| ':' || CAST(grade_prs_num AS VARCHAR(10)) FROM eva_teacher_sumscore "
                             "ORDER BY grade_code, id, course_name");
}

// The summary writes the ordinary rows once, and their places are kept. The statement then
// replaces those rows, and the places are compared once before timing. Only the statement is
// timed.
void summaryByHandYardstick(benchmark::State &state, const QString &engine)
{
    auto t = benchschool::school(state, engine, true);
    if (!t)
        return;
    const QSqlDatabase db = t->db();
    evaluation::summarise(db, class_teacher_mode::ordinary(), evaluation::RankGroup::Grade,
                          evaluation::RankValue::AllItems, kGradeLen);
    const QStringList ours = places(db);
    runSummaryByHand(db);
    if (places(db) != ours) {
        state.SkipWithError("the statement's places differ from the summary's");
        return;
    }
    for (auto _ : state)
        runSummaryByHand(db);
}

} // namespace

// The names these captures produce, such as "summary/ordinary_sqlite/real_time", are the ones main
// pairs for the ratios.
BENCHMARK_CAPTURE(summary, ordinary_sqlite, QString("sqlite"), Role::Ordinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(summary, ordinary_postgres, QString("postgres"), Role::Ordinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(summary, classteacher_sqlite, QString("sqlite"), Role::ClassTeacher)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(summary, classteacher_postgres, QString("postgres"), Role::ClassTeacher)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(summaryByHandYardstick, ordinary_sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(summaryByHandYardstick, ordinary_postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(itemSummary, ordinary_sqlite, QString("sqlite"), Role::Ordinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(itemSummary, ordinary_postgres, QString("postgres"), Role::Ordinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(itemSummary, classteacher_sqlite, QString("sqlite"), Role::ClassTeacher)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(itemSummary, classteacher_postgres, QString("postgres"), Role::ClassTeacher)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Each pair puts the summary's name beside the statement's name for the same engine.
    QList<std::pair<QString, QString>> pairs;
    for (const QString engine : {"sqlite", "postgres"})
        pairs.append({"summary/ordinary_" + engine + "/real_time", "summaryByHandYardstick/ordinary_" + engine + "/real_time"});
    benchsupport::printRatios(reporter, pairs);
    return 0;
}
