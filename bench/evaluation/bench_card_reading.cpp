// 500 evaluation cards of one class read from the simulated reader through
// libScanComK7.so, as MeritBoard's reading window reads them: per card "R/",
// the ordinary groups and the class teacher's group fetched by the driver on
// the session's worker thread, the card stored on this thread, on SQLite and,
// with SUITE_PG_* set, on PostgreSQL. Yardsticks: the same exchanges with the
// driver alone on this thread, storing nothing; and the driver alone with each
// card written by one hand-prepared INSERT in a commit of its own (the least
// that storing every card as it comes can cost), whose ratio is printed after
// the results.
#include "bench/reading/ReaderRig.h"
#include "evaluation/CardReading.h"
#include "evaluation/tests/EvaluationFixture.h"
#include "frame/Database.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int kCards = 500;
const QString kClass = "010101";

// Cards of the default layout: column 1, fourteen ordinary groups and the
// class teacher's, each a teacher number and fifteen marks.
QString cards()
{
    QString text;
    for (int n = 0; n < kCards; ++n) {
        QString line = "A";
        for (int g = 0; g < 15; ++g)
            line += QString("%1").arg(g + 1, 4, 10, QChar('0')) + QString("ABCDABCAABCDBBA").mid((n + g) % 15) +
                    QString("ABCDABCAABCDBBA").left((n + g) % 15);
        text += line + "\n";
    }
    return text;
}

void finish(benchmark::State &state, const evaluation::CardRunResult &run)
{
    if (run.stored != kCards || run.end != evaluation::CardRunResult::ReaderError)
        state.SkipWithError(qPrintable(QString("%1 cards of %2 read: %3").arg(run.stored).arg(kCards).arg(run.message)));
    state.SetItemsProcessed(state.iterations() * kCards);
}

void readAndStore(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    evaluationtest::EvaluationDb t(engine);
    const QSqlDatabase db = t.db();
    benchreader::ReaderRig rig(t.appDir());
    reading::ReaderSession session;
    if (!rig.bindSession(state, session, evaluation::kCardBufferSize))
        return;
    const QString text = cards();
    evaluation::CardRunResult run;
    for (auto _ : state) {
        state.PauseTiming();
        evaluation::deleteClassCards(db, kClass);
        rig.load(text);
        state.ResumeTiming();
        int counter = evaluation::lastCardNumber(db, kClass);
        evaluation::CardInsert insert(db);
        benchreader::waitForRun(session, [&] {
            return session.startCustom([&](reading::ReaderLink &link, const reading::ReaderSession::CallHome &home,
                                           const std::function<bool()> &stop) {
                run = evaluation::readCardRun(link, "pg.txt", evaluation::CardLayout{}, benchreader::kSerialK7,
                                              [&](const QString &r1, const QString &r2) {
                                                  QString failed;
                                                  home([&] {
                                                      failed = insert.store(kClass, counter + 1, r1, r2);
                                                      if (failed.isEmpty())
                                                          ++counter;
                                                  });
                                                  return failed;
                                              },
                                              stop);
                return reading::RunResult{};
            });
        });
    }
    finish(state, run);
}

void readWithDriverAlone(benchmark::State &state)
{
    benchreader::ReaderRig rig;
    if (!rig.bindHere(state, evaluation::kCardBufferSize))
        return;
    const QString text = cards();
    evaluation::CardRunResult run;
    for (auto _ : state) {
        state.PauseTiming();
        rig.load(text);
        state.ResumeTiming();
        run = evaluation::readCardRun(rig.link(), "pg.txt", evaluation::CardLayout{}, benchreader::kSerialK7,
                                      [](const QString &, const QString &) { return QString(); });
    }
    finish(state, run);
}

void readAndInsertByHand(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    evaluationtest::EvaluationDb t(engine);
    benchreader::ReaderRig rig;
    if (!rig.bindHere(state, evaluation::kCardBufferSize))
        return;
    const QString text = cards();
    QSqlQuery insert(t.db());
    insert.prepare("INSERT INTO eva_read_answer (class_code, id, result_1, result_2) VALUES ('010101', ?, ?, ?)");
    evaluation::CardRunResult run;
    for (auto _ : state) {
        state.PauseTiming();
        frame::exec(t.db(), "DELETE FROM eva_read_answer");
        rig.load(text);
        state.ResumeTiming();
        int number = 0;
        run = evaluation::readCardRun(rig.link(), "pg.txt", evaluation::CardLayout{}, benchreader::kSerialK7,
                                      [&](const QString &r1, const QString &r2) {
                                          insert.addBindValue(++number);
                                          insert.addBindValue(r1);
                                          insert.addBindValue(r2);
                                          return insert.exec() ? QString() : insert.lastError().text();
                                      });
    }
    finish(state, run);
}

} // namespace

BENCHMARK_CAPTURE(readAndStore, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readAndStore, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readWithDriverAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readAndInsertByHand, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readAndInsertByHand, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchsupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QList<std::pair<QString, QString>> pairs;
    for (const QString engine : {"sqlite", "postgres"})
        pairs.append({"readAndStore/" + engine + "/real_time", "readAndInsertByHand/" + engine + "/real_time"});
    benchsupport::printRatios(reporter, pairs);
    return 0;
}
