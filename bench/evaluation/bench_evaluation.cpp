// A school of 60 classes with 50 cards each, 14 ordinary teachers and a class
// teacher per class (15 groups of 15 items): the cards of every class analysed,
// then the scores of every class computed, on SQLite and, with SUITE_PG_* set,
// on PostgreSQL. Yardstick: the item scores written by one hand-written UPDATE
// per item, as the database would compute them; the ratios are printed after
// the results. The clerk computes one role at a time, each in a commit of its
// own: per role the computation is also timed interleaved with a yardstick
// that writes that role's rows anew by one INSERT ... SELECT (operation/*),
// its scores checked against the yardstick's once before timing.
#include "bench/BenchSupport.h"
#include "bench/SideBySide.h"
#include "evaluation/CardAnalysis.h"
#include "evaluation/ScoreComputation.h"
#include "evaluation/tests/EvaluationFixture.h"
#include "frame/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kClasses = 60;
constexpr int kCards = 50;
const QStringList kCourses{"语文", "数学", "英语", "物理", "化学", "政治", "生物", "历史",
                           "地理", "信息", "体育", "音乐", "美术", "劳技", "班主任"};

QString classCode(int c) { return QString("01%1%2").arg(1 + c / 10, 2, 10, QChar('0')).arg(1 + c % 10, 2, 10, QChar('0')); }

std::unique_ptr<evaluationtest::EvaluationDb> school(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return nullptr;
    auto t = std::make_unique<evaluationtest::EvaluationDb>(engine);
    const QSqlDatabase db = t->db();
    frame::Transaction tx(db);
    for (int c = 0; c < kClasses; ++c) {
        const QString code = classCode(c);
        QString card = "A";
        QString head;
        for (int g = 0; g < kCourses.size(); ++g) {
            const QString id = QString("%1").arg(c * 15 + g, 4, 10, QChar('0'));
            evaluationtest::addClassRollRow(db, code, id, "T" + id, kCourses[g]);
            evaluationtest::addRollRow(db, id, "T" + id, code.left(4), code.mid(4), kCourses[g]);
            const QString group = id + QString("ABCDA").repeated(3);
            if (g + 1 < kCourses.size())
                card += group;
            else
                head = group;
        }
        for (int n = 1; n <= kCards; ++n)
            evaluationtest::addCard(db, code, n, head, card);
    }
    for (const QString &grade : {"0101", "0102", "0103", "0104", "0105", "0106"})
        for (const QString &course : kCourses)
            for (int n = 1; n <= 15; ++n)
                evaluationtest::addItem(db, grade, course, n, "5");
    tx.commit();
    return t;
}

void analyse(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    for (auto _ : state)
        for (int c = 0; c < kClasses; ++c)
            evaluation::analyse_cards(t->db(), classCode(c), evaluation::CardLayout{}, {});
}

void compute(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    for (int c = 0; c < kClasses; ++c)
        evaluation::analyse_cards(t->db(), classCode(c), evaluation::CardLayout{}, {});
    for (auto _ : state)
        for (const auto mode : {evaluation::class_teacher_mode::ordinary(), evaluation::class_teacher_mode::classTeacher()})
            evaluation::computeAll(t->db(), mode, {}, {});
}

// One UPDATE per item over every row: the database does the arithmetic.
void updateByHand(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    for (int n = 1; n <= 15; ++n) {
        const QString x = QString("x%1").arg(n);
        frame::exec(db, QString("UPDATE eva_teacher_score SET a%1 = (SELECT CASE WHEN COALESCE(%2a,0)+COALESCE(%2b,0)+"
                                "COALESCE(%2c,0)+COALESCE(%2d,0) = 0 THEN 0 ELSE (COALESCE(%2a,0)*5*100/100 + "
                                "COALESCE(%2b,0)*5*75/100 + COALESCE(%2c,0)*5*50/100 + COALESCE(%2d,0)*5*25/100) * 1.0 / "
                                "(COALESCE(%2a,0)+COALESCE(%2b,0)+COALESCE(%2c,0)+COALESCE(%2d,0)) END "
                                "FROM eva_read_score r WHERE r.id = eva_teacher_score.id AND r.class_code = "
                                "eva_teacher_score.class_code AND r.course_name = eva_teacher_score.course_name)")
                            .arg(n)
                            .arg(x));
    }
    tx.commit();
}

void yardstick(benchmark::State &state, const QString &engine)
{
    auto t = school(state, engine);
    if (!t)
        return;
    const QSqlDatabase db = t->db();
    for (int c = 0; c < kClasses; ++c)
        evaluation::analyse_cards(db, classCode(c), evaluation::CardLayout{}, {});
    frame::exec(db, "DELETE FROM eva_teacher_score");
    frame::exec(db, "INSERT INTO eva_teacher_score (id, teacher_name, course_name, class_code) "
                    "SELECT id, teacher_name, course_name, class_code FROM eva_read_score");
    for (auto _ : state)
        updateByHand(db);
}

// The role's item scores, teacher by teacher.
QList<double> itemScores(const QSqlDatabase &db, evaluation::class_teacher_mode mode)
{
    QStringList items;
    for (int n = 1; n <= 15; ++n)
        items << QString("a%1").arg(n);
    QList<double> out;
    QSqlQuery q = frame::exec(db, "SELECT " + items.join(", ") + " FROM eva_teacher_score WHERE " + mode.condition() +
                                      " ORDER BY class_code, id, course_name");
    while (q.next())
        for (int n = 0; n < 15; ++n)
            out << q.value(n).toDouble();
    return out;
}

// The role's rows written anew by one hand-written INSERT ... SELECT, the
// database doing the arithmetic. (Rows are replaced, not updated: SQLite
// leaves a page alone when an UPDATE writes the values it holds, so an
// UPDATE after the computation would write nothing.)
void insertByHand(const QSqlDatabase &db, evaluation::class_teacher_mode mode, bool withEndSums = false)
{
    QStringList columns, scores;
    for (int n = 1; n <= 15; ++n) {
        const QString x = QString("x%1").arg(n);
        columns << QString("a%1").arg(n);
        scores << QString("CASE WHEN COALESCE(%1a,0)+COALESCE(%1b,0)+COALESCE(%1c,0)+COALESCE(%1d,0) = 0 THEN 0 ELSE "
                          "(COALESCE(%1a,0)*5*100/100 + COALESCE(%1b,0)*5*75/100 + COALESCE(%1c,0)*5*50/100 + "
                          "COALESCE(%1d,0)*5*25/100) * 1.0 / (COALESCE(%1a,0)+COALESCE(%1b,0)+COALESCE(%1c,0)+"
                          "COALESCE(%1d,0)) END")
                      .arg(x);
    }
    frame::Transaction tx(db);
    frame::exec(db, "DELETE FROM eva_teacher_score WHERE " + mode.condition());
    frame::exec(db, "INSERT INTO eva_teacher_score (id, teacher_name, course_name, class_code, " + columns.join(", ") +
                        ") SELECT id, teacher_name, course_name, class_code, " + scores.join(", ") +
                        " FROM eva_read_score WHERE " + mode.condition());
    // The counts rows' sums of the highest item (15), as the computation keeps them.
    if (withEndSums)
        frame::exec(db, "UPDATE eva_read_score SET end1 = (COALESCE(x15a,0)*5*100 + COALESCE(x15b,0)*5*75 + "
                        "COALESCE(x15c,0)*5*50 + COALESCE(x15d,0)*5*25) / 100.0, end2 = COALESCE(x15a,0)+"
                        "COALESCE(x15b,0)+COALESCE(x15c,0)+COALESCE(x15d,0) WHERE " + mode.condition());
    tx.commit();
}

// One clerk's operation, computing every class of one role, beside the
// yardstick's statement for that role's rows, interleaved. Computing again
// over the same counts leaves the counts rows' end sums as they are; with
// `fresh` they are cleared before every run of either (outside its time), so
// that each run writes them all, as the first computation after the cards were
// read does, and the yardstick writes them too, by one more statement.
void operation(benchmark::State &state, const QString &engine, evaluation::class_teacher_mode mode, bool fresh)
{
    auto t = school(state, engine);
    if (!t)
        return;
    const QSqlDatabase db = t->db();
    for (int c = 0; c < kClasses; ++c)
        evaluation::analyse_cards(db, classCode(c), evaluation::CardLayout{}, {});
    const auto job = [&] { evaluation::computeAll(db, mode, {}, {}); };
    const auto clearEndSums = [&] {
        frame::exec(db, "UPDATE eva_read_score SET end1 = NULL, end2 = NULL WHERE " + mode.condition());
    };
    const auto byHand = [&] { insertByHand(db, mode, fresh); };
    // The computation rounds to thousandths; the yardstick keeps the quotient whole.
    const auto check = [&]() -> QString {
        job();
        const QList<double> ours = itemScores(db, mode);
        byHand();
        const QList<double> theirs = itemScores(db, mode);
        if (ours.isEmpty() || ours.size() != theirs.size())
            return QString("%1 scores against %2").arg(ours.size()).arg(theirs.size());
        for (int i = 0; i < ours.size(); ++i)
            if (std::abs(ours[i] - theirs[i]) > 0.0005 + 1e-9)
                return QString("score %1: %2 against %3").arg(i).arg(ours[i]).arg(theirs[i]);
        return {};
    };
    benchsupport::sideBySide(state, job, byHand, check, kClasses * kCards,
                             fresh ? std::function<void()>(clearEndSums) : std::function<void()>());
}

} // namespace

BENCHMARK_CAPTURE(analyse, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(analyse, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(compute, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(compute, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(yardstick, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(yardstick, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(operation, ordinary_sqlite, QString("sqlite"), evaluation::class_teacher_mode::ordinary(), false)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, ordinary_postgres, QString("postgres"), evaluation::class_teacher_mode::ordinary(), false)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, ordinary_fresh_sqlite, QString("sqlite"), evaluation::class_teacher_mode::ordinary(), true)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, ordinary_fresh_postgres, QString("postgres"), evaluation::class_teacher_mode::ordinary(), true)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, classteacher_sqlite, QString("sqlite"), evaluation::class_teacher_mode::classTeacher(), false)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, classteacher_postgres, QString("postgres"), evaluation::class_teacher_mode::classTeacher(), false)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, classteacher_fresh_sqlite, QString("sqlite"), evaluation::class_teacher_mode::classTeacher(), true)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK_CAPTURE(operation, classteacher_fresh_postgres, QString("postgres"), evaluation::class_teacher_mode::classTeacher(), true)
    ->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QList<std::pair<QString, QString>> pairs;
    for (const QString engine : {"sqlite", "postgres"})
        pairs.append({"compute/" + engine + "/iterations:3/real_time", "yardstick/" + engine + "/iterations:3/real_time"});
    benchsupport::printRatios(reporter, pairs);
    return 0;
}
