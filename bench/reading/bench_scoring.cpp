// Scoring a whole grade's answer sheets on SQLite and, with SUITE_PG_* set, on
// PostgreSQL: 1,500 sheets x 100 questions on two card types with partial
// credit, then the tally of the subjective sheets, the merge and the question
// analysis. Yardstick: the per-question UPDATE statements that score the same
// sheets in the database, one statement per key question.
#include "reading/AnswerStore.h"
#include "reading/Scoring.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Sheet and key lines put this many characters of exam code after the one-character card type, so
// question q sits at index kLength + q.
constexpr int kLength = 9; // exam code length
constexpr int kSheets = 1500;
constexpr int kQuestions = 100;
const reading::ReadingScope kScope{"0101", "理综", ""};

QString examCode(int n) { return QString("%1").arg(n, kLength, 10, QChar('0')); }

// Draws each of the n answers uniformly from the 19 characters in codes. The generator is seeded
// once per database in grade(), so every build gets the same answers.
QString randomAnswers(QRandomGenerator &rng, int n)
{
    static const QString codes = "ABCDEFGHIJKLMNOPXY.";
    QString a;
    for (int i = 0; i < n; ++i)
        a += codes.at(rng.bounded(codes.size()));
    return a;
}

// Three bands covering questions 1–100: start, end, full value, partial value, and whether partial
// credit counts. The last band turns partial credit off and sets its partial value to 0, so it
// never gets the partial UPDATE below.
QList<reading::StandardRange> ranges()
{
    return {{1, 40, 200, 100, true}, {41, 80, 150, 50, true}, {81, 100, 300, 0, false}};
}

std::unique_ptr<testsupport::TempDatabase> grade(benchmark::State &state, const QString &engine)
{
    // Only SUITE_PG_PORT is checked here. Callers must return on nullptr, since the state already
    // carries the error.
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return nullptr;
    }
    auto t = std::make_unique<testsupport::TempDatabase>(engine);
    QRandomGenerator rng(20261213);
    reading::AnswerStore store(t->db(), kScope);
    // One key per card type, both filed under examCode(0). The odd and even sheets below use types
    // A and B, so both keys are used.
    store.storeKey("A" + examCode(0) + randomAnswers(rng, kQuestions), true);
    store.storeKey("B" + examCode(0) + randomAnswers(rng, kQuestions), true);
    for (const reading::StandardRange &r : ranges())
        store.addStandard(r.start, r.end, reading::centsText(r.each), reading::centsText(r.part), r.partValid);
    // All 1,500 objective sheets and 50 tally sheets are stored in one transaction. The keys and
    // standards above go in before it, outside it.
    frame::Transaction tx(t->db());
    for (int i = 1; i <= kSheets; ++i)
        store.storeSheet(reading::SheetKind::Objective, i, examCode(i),
                         QString(i % 2 ? 'A' : 'B') + examCode(i) + randomAnswers(rng, kQuestions));
    // Tally sheets: a start code, one blank, then 30 three-character scores.
    for (int first = 1, n = 1; first <= kSheets; first += 30, ++n) {
        QString fields;
        for (int k = 0; k < 30; ++k)
            fields += QString("%1").arg(rng.bounded(100), 3, 10, QChar('0'));
        store.storeSheet(reading::SheetKind::Subjective, n, examCode(first), "A" + examCode(first) + " " + fields);
    }
    tx.commit();
    return t;
}

void scoringRun(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    reading::ReadingResults results(t->db(), kScope, kLength);
    for (auto _ : state) {
        // An empty list counts as success. Every iteration scores the same stored sheets again,
        // then merges, then analyses, in that order.
        if (!results.scoreObjective().isEmpty() || !results.scoreSubjective().isEmpty())
            state.SkipWithError("refused");
        results.merge();
        if (!results.analyse().isEmpty())
            state.SkipWithError("analysis refused");
    }
}

void objectiveOnly(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    reading::ReadingResults results(t->db(), kScope, kLength);
    for (auto _ : state)
        if (!results.scoreObjective().isEmpty())
            state.SkipWithError("refused");
}

// The same objective scores, one UPDATE per key question and one per partial credit.
void perQuestionUpdates(benchmark::State &state, const QString &engine)
{
    auto t = grade(state, engine);
    if (!t)
        return;
    const QSqlDatabase db = t->db();
    frame::exec(db, "CREATE TABLE reference_scores (exam_code varchar(30), answer_result text, score numeric(6,2))");
    // The keys are read back once, outside the timed loop. Only the statements below are measured.
    const QList<reading::KeyRow> keys = reading::AnswerStore(db, kScope).keys();
    const reading::CodeSet &codes = reading::readerCodes();
    for (auto _ : state) {
        frame::Transaction tx(db);
        // The table is emptied and refilled with NULL scores on every iteration, so each run adds
        // to fresh rows and not to the previous run's totals.
        frame::exec(db, "DELETE FROM reference_scores");
        frame::exec(db, "INSERT INTO reference_scores SELECT exam_code, answer_result, NULL FROM ac_stud_answer1");
        for (const reading::KeyRow &key : keys) {
            const QString cardType = key.line.left(1);
            for (const reading::StandardRange &r : ranges())
                for (int q = r.start; q <= r.end && kLength + q < key.line.size(); ++q) {
                    const QChar k = key.line.at(kLength + q);
                    if (codes.isSkipped(k))
                        continue;
                    // SQL substr counts from 1, so question q at QString index kLength + q is at
                    // position kLength + 1 + q. For q = 1 that is index 10 and position 11.
                    const QString at = QString::number(kLength + 1 + q);
                    // COALESCE turns the initial NULL into 0, so the first matching question still
                    // adds its value.
                    frame::exec(db,
                                "UPDATE reference_scores SET score = COALESCE(score, 0) + ? WHERE "
                                "substr(answer_result, 1, 1) = ? AND substr(answer_result, " + at + ", 1) = ?",
                                {reading::centsText(r.each), cardType, QString(k)});
                    const QString partial = codes.partialCodes(k);
                    // Partial credit takes one extra UPDATE with one placeholder per partial code.
                    // The binds must keep the order in which they appear in the text: value, card
                    // type, then the codes.
                    if (codes.isMultiple(k) && r.partValid && r.part != 0 && !partial.isEmpty()) {
                        QStringList marks;
                        QVariantList binds{reading::centsText(r.part), cardType};
                        for (QChar c : partial) {
                            marks << "?";
                            binds << QString(c);
                        }
                        frame::exec(db,
                                    "UPDATE reference_scores SET score = COALESCE(score, 0) + ? WHERE "
                                    "substr(answer_result, 1, 1) = ? AND substr(answer_result, " + at + ", 1) IN ("
                                        + marks.join(",") + ")",
                                    binds);
                    }
                }
        }
        // Each iteration is one transaction, so the delete, the insert and every UPDATE are timed
        // together.
        tx.commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Three benchmarks are registered per engine. On PostgreSQL they skip themselves in grade()
    // when no server is configured.
    for (const QString engine : {"sqlite", "postgres"}) {
        benchmark::RegisterBenchmark(qPrintable("score_tally_merge_analyse_1500x100/" + engine), scoringRun, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("score_objective_1500x100/" + engine), objectiveOnly, engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("per_question_updates_1500x100/" + engine), perQuestionUpdates, engine)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
