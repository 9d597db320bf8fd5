// 1,000 answer sheets (a nine-digit exam code and 100 answers each) read from
// the simulated reader through libScanComK7.so, as ScoreDesk's reading window
// reads them: the driver on the session's worker thread, each sheet checked
// and stored on this thread (duplicate search, objective line rewritten, one
// INSERT), on SQLite and, with SUITE_PG_* set, on PostgreSQL.
// Yardsticks: the same run through the session storing nothing, the same
// exchanges with the driver alone on this thread, and the driver alone with each
// sheet's row written by one hand-prepared INSERT in a commit of its own (the
// least that storing every sheet as it comes can cost); the ratio to the last
// is printed after the results.
#include "ReaderRig.h"
#include "reading/AnswerStore.h"
#include "reading/ReadingRun.h"
#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int kSheets = 1000;
const reading::ReadingScope kScope{"0101", "数学", ""};

QString sheets()
{
    const QString answers = QString("ABCDABDCBA").repeated(10);
    QString text;
    for (int n = 1; n <= kSheets; ++n)
        text += "A" + QString("2007%1").arg(n, 5, 10, QChar('0')) + answers.mid(n % 10) + answers.left(n % 10) + "\n";
    return text;
}

void finish(benchmark::State &state, int stored)
{
    if (stored != kSheets)
        state.SkipWithError(qPrintable(QString("%1 sheets of %2 read").arg(stored).arg(kSheets)));
    state.SetItemsProcessed(state.iterations() * kSheets);
}

void readAndStore(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    testsupport::TempDatabase t(engine);
    benchreader::ReaderRig rig(t.appDir());
    reading::ReaderSession session;
    if (!rig.bindSession(state, session, reading::kCommandBufferSize))
        return;
    const QString text = sheets();
    reading::AnswerStore store(t.db(), kScope);
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.deleteSheets(reading::SheetKind::Objective);
        rig.load(text);
        state.ResumeTiming();
        reading::SheetIntake intake(store, reading::SheetKind::Objective, 9, "2007", 0);
        stored = benchreader::waitForRun(session, [&] {
                     return session.start("pg.txt", false, [&](const QString &line) { return intake.take(line); });
                 }).stored;
    }
    finish(state, stored);
}

void readThroughSessionOnly(benchmark::State &state)
{
    benchreader::ReaderRig rig;
    reading::ReaderSession session;
    if (!rig.bindSession(state, session, reading::kCommandBufferSize))
        return;
    const QString text = sheets();
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.load(text);
        state.ResumeTiming();
        stored = benchreader::waitForRun(session, [&] {
                     return session.start("pg.txt", false, [](const QString &) { return reading::SheetVerdict::stored(); });
                 }).stored;
    }
    finish(state, stored);
}

void readWithDriverAlone(benchmark::State &state)
{
    benchreader::ReaderRig rig;
    if (!rig.bindHere(state, reading::kCommandBufferSize))
        return;
    const QString text = sheets();
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.load(text);
        state.ResumeTiming();
        stored = reading::runReading(rig.link(), "pg.txt", false, [](const QString &) { return reading::SheetVerdict::stored(); })
                     .stored;
    }
    finish(state, stored);
}

void readAndInsertByHand(benchmark::State &state, const QString &engine)
{
    if (benchsupport::skipWithoutServer(state, engine))
        return;
    testsupport::TempDatabase t(engine);
    benchreader::ReaderRig rig;
    if (!rig.bindHere(state, reading::kCommandBufferSize))
        return;
    const QString text = sheets();
    QSqlQuery insert(t.db());
    insert.prepare("INSERT INTO ac_stud_answer1 (num_code, grade_code, course_name, group_name, exam_code, answer_result) "
                   "VALUES (?, '0101', '数学', '', ?, ?)");
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame::exec(t.db(), "DELETE FROM ac_stud_answer1");
        rig.load(text);
        state.ResumeTiming();
        int number = 0;
        stored = reading::runReading(rig.link(), "pg.txt", false, [&](const QString &line) {
                     insert.addBindValue(++number);
                     insert.addBindValue(line.mid(1, 9));
                     insert.addBindValue(line);
                     return insert.exec() ? reading::SheetVerdict::stored()
                                          : reading::SheetVerdict::failed(insert.lastError().text());
                 }).stored;
    }
    finish(state, stored);
}

} // namespace

BENCHMARK_CAPTURE(readAndStore, sqlite, QString("sqlite"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readAndStore, postgres, QString("postgres"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readThroughSessionOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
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
