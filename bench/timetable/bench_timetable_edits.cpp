// Everyday timetable work on the large school (LargeSchool.h), each step once
// per run and reported in milliseconds: the teacher candidates (rebuild,
// add-missing after a change, the recompute when the windows close) against
// one hand-written INSERT … SELECT of the same rows, and on an arranged grade
// 200 clear and place pairs from the class side, backup and restore, and the
// backup's statements typed into sqlite3 or psql (timed by the tool) as the
// yardstick. Run with SUITE_PG_* set to measure PostgreSQL too.
#include "LargeSchool.h"

#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "timetable/Appointments.h"
#include "timetable/Arranger.h"
#include "timetable/GradeTimetable.h"
#include "timetable/LessonEditing.h"

#include "tests/support/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using benchschool::kGrades;
using frame::exec;

// Returns true, and marks the benchmark skipped, for PostgreSQL when SUITE_PG_PORT is unset.
bool skipWithoutServer(benchmark::State &state, const QString &engine)
{
    if (engine == "postgres" && qEnvironmentVariable("SUITE_PG_PORT").isEmpty()) {
        state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
        return true;
    }
    return false;
}

// Elapsed time in milliseconds, from the clock's nanoseconds.
double msSince(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e6; }

// Times four candidate computations on one fresh school with derived basic data, in this order:
// the hand-written insert, a rebuild of every grade, add-missing after one new teacher per grade,
// and the hours recompute. The hand-written rows are already in pk_appoint_temp when the rebuilds
// run.
void candidates(benchmark::State &state, const QString &engine)
{
    if (skipWithoutServer(state, engine))
        return;
    double byHand = 0, rebuild = 0, addMissing = 0, recompute = 0;
    int handRows = 0, rebuiltRows = 0, addedRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<testsupport::TempDatabase>(engine);
        QSqlDatabase d = db->db();
        sample::buildSchool(d, benchschool::largeSchool());
        benchschool::deriveBasicData(d);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        // Makes one row per class, course with positive weekly hours, and teacher of that course
        // in the class's grade: a class taking 数学 whose grade has two 数学 teachers gets two 数学
        // rows. The row count comes from numRowsAffected.
        handRows = exec(d, "INSERT INTO pk_appoint_temp (grade_name, class_code, course, course_hour, teacher, flag) "
                           "SELECT k.grade_name, k.class_code, w.course, w.course_hour, t.teacher, '' "
                           "FROM pk_class k "
                           "JOIN pk_grade_week_time w ON w.grade_name = k.grade_name AND w.course_hour > 0 "
                           "JOIN pk_teacher t ON t.grade_name = k.grade_name AND t.course = w.course")
                       .numRowsAffected();
        byHand += msSince(clock);

        clock.restart();
        rebuiltRows = 0;
        for (int g = 1; g <= kGrades; ++g)
            rebuiltRows += timetable::rebuildCandidates(d, sample::gradeName(g));
        rebuild += msSince(clock);

        // The change: a newly appointed teacher of one course in every grade.
        state.PauseTiming();
        // Inserted untimed, so the add-missing timing below holds only add-missing's own work.
        for (int g = 1; g <= kGrades; ++g)
            exec(d, "INSERT INTO pk_teacher (grade_name, teacher, course) VALUES (?, ?, '数学')",
                 {sample::gradeName(g), QString("新老师%1").arg(g)});
        state.ResumeTiming();
        clock.restart();
        addedRows = 0;
        for (int g = 1; g <= kGrades; ++g)
            addedRows += timetable::addMissingCandidates(d, sample::gradeName(g));
        addMissing += msSince(clock);

        clock.restart();
        // Runs once for all grades, with no grade argument.
        timetable::recomputeCandidateHours(d);
        recompute += msSince(clock);

        state.PauseTiming();
        // The handle is dropped before the temporary database is destroyed.
        d = QSqlDatabase();
        db.reset();
        state.ResumeTiming();
    }
    // Times are averaged per iteration; row counts are from the last iteration.
    const double runs = double(state.iterations());
    state.counters["hand_insert_select_ms"] = byHand / runs;
    state.counters["hand_rows"] = handRows;
    state.counters["rebuild_all_grades_ms"] = rebuild / runs;
    state.counters["rebuilt_rows"] = rebuiltRows;
    state.counters["add_missing_all_grades_ms"] = addMissing / runs;
    state.counters["added_rows"] = addedRows;
    state.counters["close_recompute_ms"] = recompute / runs;
}

// Upper bound on the cells cleared and placed again in the arranged grade.
constexpr int kPairs = 200;

// The backup's statements as they would be typed into sqlite3 or psql, the
// grade passed as the tool's parameter: the copies the program makes, by the
// same column lists.
QString backupScript(const QString &gradeParameter)
{
    // Builds the script: BEGIN, a delete of the grade's rows from all three backup tables, then
    // one insert per table copying the grade's rows with the column list from the schema registry,
    // then COMMIT. The grade parameter is spliced in as written, giving for sqlite3 "DELETE FROM
    // pk_class_course_bak WHERE grade_name = @grade;".
    QStringList lines;
    const QList<std::pair<QString, QString>> copies{{"pk_class_course", "pk_class_course_bak"},
                                                    {"pk_teacher_course_t", "pk_teacher_course_t_bak"},
                                                    {"pk_teach_course_result", "pk_teach_course_result_bak"}};
    lines << "BEGIN;";
    for (const auto &[from, to] : copies)
        lines << QString("DELETE FROM %1 WHERE grade_name = %2;").arg(to, gradeParameter);
    for (const auto &[from, to] : copies) {
        QStringList columns;
        for (const frame::ColumnDef &c : frame::SchemaRegistry::find(from)->columns)
            columns << c.name;
        lines << QString("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE grade_name = %4;")
                     .arg(to, columns.join(", "), from, gradeParameter);
    }
    lines << "COMMIT;";
    return lines.join('\n') + '\n';
}

// Result of a command-line run; a default ToolRun, as returned on failure, has statementsMs at -1
// and wholeMs at 0.
struct ToolRun {
    double statementsMs = -1; // the statements' own times as the tool reports them
    double wholeMs = 0;       // the tool's run, its start and connection included
};

// Runs the backup's statements in the engine's command-line tool, timed by the tool itself.
ToolRun backupByHand(const testsupport::TempDatabase &t, const QString &grade)
{
    // For PostgreSQL, psql skips its startup file (-X), stops with a non-zero exit on the first
    // error and takes the password from PGPASSWORD, while \timing prints each statement's time.
    // For SQLite, sqlite3 opens the test file with -bail, the grade is set as an SQL literal with
    // quotes doubled (a'b becomes 'a''b'), and .timer reports times in seconds.
    QProcess tool;
    QString script;
    QRegularExpression timing;
    if (t.isPostgres()) {
        const frame::ConnectionSettings s = t.settings();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", s.password);
        tool.setProcessEnvironment(env);
        tool.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-v", "grade=" + grade, "-h", s.host(), "-p",
                            QString::number(s.port()), "-U", s.userId, "-d", s.databaseName});
        script = "\\timing on\n" + backupScript(":'grade'");
        timing.setPattern(R"(Time: ([0-9.]+) ms)");
    } else {
        tool.start("sqlite3", {"-bail", t.settings().sqliteFile(t.appDir())});
        script = ".parameter init\n.parameter set @grade \"'" + QString(grade).replace("'", "''") + "'\"\n.timer on\n"
               + backupScript("@grade");
        timing.setPattern(R"(Run Time: real ([0-9.]+))");
    }
    // The clock starts before waiting for the process, so wholeMs includes its start, connection
    // and exit.
    QElapsedTimer clock;
    clock.start();
    // A tool that cannot be started yields the default result.
    if (!tool.waitForStarted())
        return {};
    tool.write(script.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    ToolRun run;
    run.wholeMs = msSince(clock);
    // A crash or non-zero exit also yields the default, discarding the measured run time.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    run.statementsMs = 0;
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // Sums every reported timing. sqlite3's seconds are scaled to milliseconds, so "Run Time: real
    // 0.004" adds 4.
    for (auto m = timing.globalMatch(out); m.hasNext();)
        run.statementsMs += m.next().captured(1).toDouble() * (t.isPostgres() ? 1 : 1000);
    return run;
}

// Setup, untimed: builds the school, arranges and saves grade 1 with seed 1, and collects its
// placed cells. Timed: clearing and placing each cell again, then a backup and a restore of the
// grade, each on its own clock. The command-line backup then runs untimed.
void editArrangedGrade(benchmark::State &state, const QString &engine)
{
    if (skipWithoutServer(state, engine))
        return;
    const QString grade = sample::gradeName(1);
    double pairs = 0, backup = 0, restore = 0;
    ToolRun byHand;
    int done = 0, refused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<testsupport::TempDatabase>(engine);
        QSqlDatabase d = db->db();
        sample::buildSchool(d, benchschool::largeSchool());
        timetable::Arranger arranger(grade, 1);
        arranger.load(d);
        arranger.run();
        arranger.save(d);
        // The placed cells to clear and place again, class by class.
        QList<std::pair<QString, timetable::Slot>> cells;
        // Cells are taken class by class in allSlots order and kept when the class row shows a
        // course there; past 200 cells the loops go on but add nothing.
        for (const QString &cls : timetable::gradeClassKeys(d, grade)) {
            const QList<timetable::ClassCell> row = timetable::classCells(d, cls);
            for (const timetable::Slot &s : timetable::allSlots())
                if (!row[timetable::slotIndex(s.hour, s.day)].course.isEmpty() && cells.size() < kPairs)
                    cells.append({cls, s});
        }
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        done = 0;
        refused = 0;
        for (const auto &[cls, slot] : cells) {
            // The course is read before clearing, so the same course is placed back.
            const QString course = timetable::classCell(d, cls, slot).course;
            const bool cleared = timetable::clearClassLesson(d, cls, slot, timetable::ClearKind::Clear).ok();
            const bool placed = cleared && timetable::chooseClassCourse(d, cls, slot, course).ok();
            // A pair counts as done only when both steps succeed; placing is not tried after a
            // refused clear.
            placed ? ++done : ++refused;
        }
        pairs += msSince(clock);

        clock.restart();
        timetable::backupGrade(d, grade);
        backup += msSince(clock);
        clock.restart();
        timetable::restoreGrade(d, grade);
        restore += msSince(clock);

        state.PauseTiming();
        // Runs with timing paused, so the tool's times appear only in the counters, taken from the
        // last iteration.
        byHand = backupByHand(*db, grade);
        state.ResumeTiming();

        state.PauseTiming();
        d = QSqlDatabase();
        db.reset();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["pairs_done"] = done;
    state.counters["pairs_refused"] = refused;
    state.counters["pairs_total_ms"] = pairs / runs;
    // Each pair is a clear plus a place, so 200 pairs over 800 ms give 2 ms per operation; the
    // counter is zero when no cells were found.
    state.counters["ms_per_place_or_clear"] = done + refused ? pairs / runs / (2.0 * (done + refused)) : 0;
    state.counters["backup_grade_ms"] = backup / runs;
    state.counters["restore_grade_ms"] = restore / runs;
    // -1: the tool (sqlite3 or psql) is missing or failed.
    state.counters["backup_by_hand_statements_ms"] = byHand.statementsMs;
    // Zero when the tool could not start or failed.
    state.counters["backup_by_hand_tool_run_ms"] = byHand.wholeMs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString engine : {"sqlite", "postgres"}) {
        benchmark::RegisterBenchmark(("candidates_six_grades/" + engine).toStdString().c_str(), candidates, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("edit_arranged_grade/" + engine).toStdString().c_str(), editArrangedGrade,
                                     engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
