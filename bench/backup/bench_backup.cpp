// Backup and restore of a large database with DbKeeper's logic, next to the
// engines' own tools: sqlite3's .backup / .restore, and plain pg_dump /
// pg_restore. The database is generated first: the suite's tables plus one
// table of incompressible rows up to the size asked for.
//
//   bench_backup [--size_mb=N] [benchmark flags]     (or BENCH_BACKUP_MB=N; default 1024)
//
// Run with SUITE_PG_* set (as scripts/test sets them) to measure PostgreSQL too.
#include "backup/BackupError.h"
#include "backup/DumpText.h"
#include "backup/PostgresBackup.h"
#include "backup/SqliteBackup.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"
#include "bench/SideBySide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

int sizeMb = 1024;

// One generated database per engine, kept for all benchmarks of that engine.
struct Fixture {
    std::unique_ptr<testsupport::TempDatabase> db;
    QTemporaryDir work;
    qint64 bytes = 0;

    QString sqliteFile() const { return db->settings().sqliteFile(db->appDir()); }
    QString backupFile() const { return work.filePath("keeper.DAT"); }
    QString toolFile() const { return work.filePath("tool.DAT"); }
};

std::unique_ptr<Fixture> current;

void fill(const QSqlDatabase &db, bool postgres)
{
    // About 1 kB a row: 500 random bytes written as hex.
    const qint64 rows = qint64(sizeMb) * 1024;
    frame::exec(db, "CREATE TABLE bench_rows (id bigint PRIMARY KEY, grade_code varchar(4), body text)");
    if (postgres)
        frame::exec(db, QString("INSERT INTO bench_rows SELECT g, (g % 6)::text, "
                                "(SELECT string_agg(md5(random()::text || g::text || k::text), '') "
                                " FROM generate_series(1, 32) k) FROM generate_series(1, %1) g").arg(rows));
    else
        frame::exec(db, QString("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < %1) "
                                "INSERT INTO bench_rows SELECT g, g % 6, hex(randomblob(500)) FROM n").arg(rows));
}

Fixture &fixture(const QString &engine)
{
    if (current && current->db->engine() == engine)
        return *current;
    current.reset();
    auto f = std::make_unique<Fixture>();
    f->db = std::make_unique<testsupport::TempDatabase>(engine);
    const bool postgres = f->db->isPostgres();
    fill(f->db->db(), postgres);
    f->bytes = postgres ? frame::scalar(f->db->db(), "SELECT pg_database_size(current_database())").toLongLong()
                        : QFileInfo(f->sqliteFile()).size();
    // Settle the new data first, so that no benchmark pays for the generation: on
    // PostgreSQL the first scan of new rows would write them all again (hint bits).
    if (postgres) {
        frame::exec(f->db->db(), "VACUUM FREEZE ANALYZE bench_rows");
        frame::exec(f->db->db(), "CHECKPOINT");
    }
    // The benchmarks work without the program's connection, as the restore needs.
    frame::Database::close();
    ::sync();
    current = std::move(f);
    return *current;
}

bool havePostgres(benchmark::State &state)
{
    if (!qEnvironmentVariable("SUITE_PG_PORT").isEmpty())
        return true;
    state.SkipWithError("no PostgreSQL server (SUITE_PG_PORT unset)");
    return false;
}

// Runs a tool with an argument list; the password only in its environment.
bool runTool(benchmark::State &state, const QString &program, const QStringList &args, const QString &password = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        env.insert("PGPASSWORD", password);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        state.SkipWithError(qPrintable(program + ": " + QString::fromLocal8Bit(p.readAllStandardError())));
        return false;
    }
    return true;
}

void report(benchmark::State &state, const Fixture &f)
{
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["db_MB"] = double(f.bytes) / (1024 * 1024);
}

template <class F> bool keeper(benchmark::State &state, F run)
{
    try {
        run();
        return true;
    } catch (const backup::BackupError &e) {
        state.SkipWithError(qPrintable(e.message()));
        return false;
    }
}

void sqliteKeeperBackup(benchmark::State &state)
{
    Fixture &f = fixture("sqlite");
    for (auto _ : state)
        if (!keeper(state, [&] { backup::SqliteBackup::backup(f.sqliteFile(), f.backupFile()); }))
            return;
    report(state, f);
}

void sqliteToolBackup(benchmark::State &state)
{
    Fixture &f = fixture("sqlite");
    for (auto _ : state)
        if (!runTool(state, "sqlite3", {f.sqliteFile(), ".backup '" + f.toolFile() + "'"}))
            return;
    report(state, f);
}

// Restores include the check of the file (integrity check) that the tool's own .restore does not make.
void sqliteKeeperRestore(benchmark::State &state)
{
    Fixture &f = fixture("sqlite");
    if (!QFileInfo::exists(f.backupFile()) && !keeper(state, [&] { backup::SqliteBackup::backup(f.sqliteFile(), f.backupFile()); }))
        return;
    for (auto _ : state)
        if (!keeper(state, [&] { backup::SqliteBackup::restore(f.backupFile(), f.sqliteFile()); }))
            return;
    report(state, f);
}

void sqliteToolRestore(benchmark::State &state)
{
    Fixture &f = fixture("sqlite");
    if (!QFileInfo::exists(f.toolFile()) && !runTool(state, "sqlite3", {f.sqliteFile(), ".backup '" + f.toolFile() + "'"}))
        return;
    for (auto _ : state)
        if (!runTool(state, "sqlite3", {f.sqliteFile(), ".restore '" + f.toolFile() + "'"}))
            return;
    report(state, f);
}

QStringList pgConnection(const frame::ConnectionSettings &s)
{
    return {"--host=" + s.host(), "--port=" + QString::number(s.port()), "--username=" + s.userId, "--no-password"};
}

void postgresKeeperBackup(benchmark::State &state)
{
    if (!havePostgres(state))
        return;
    Fixture &f = fixture("postgres");
    const frame::ConnectionSettings s = f.db->settings();
    for (auto _ : state)
        if (!keeper(state, [&] { backup::PostgresBackup(s).backup(s.databaseName, f.backupFile()); }))
            return;
    report(state, f);
}

void postgresToolBackup(benchmark::State &state)
{
    if (!havePostgres(state))
        return;
    Fixture &f = fixture("postgres");
    const frame::ConnectionSettings s = f.db->settings();
    const QString pgDump = backup::PostgresBackup::findTool("pg_dump");
    for (auto _ : state)
        if (!runTool(state, pgDump, pgConnection(s) << "-Fc" << "--file=" + f.toolFile() << "--dbname=" + s.databaseName,
                     s.password))
            return;
    report(state, f);
}

// DbKeeper's restore: check, restore into a new database, swap it in, drop the old one.
void postgresKeeperRestore(benchmark::State &state)
{
    if (!havePostgres(state))
        return;
    Fixture &f = fixture("postgres");
    const frame::ConnectionSettings s = f.db->settings();
    if (!QFileInfo::exists(f.backupFile()) && !keeper(state, [&] { backup::PostgresBackup(s).backup(s.databaseName, f.backupFile()); }))
        return;
    for (auto _ : state)
        if (!keeper(state, [&] { backup::PostgresBackup(s).restore(f.backupFile(), s.databaseName); }))
            return;
    report(state, f);
}

// Plain pg_restore into a freshly created database (created inside the timing, dropped outside it).
void postgresToolRestore(benchmark::State &state)
{
    if (!havePostgres(state))
        return;
    Fixture &f = fixture("postgres");
    const frame::ConnectionSettings s = f.db->settings();
    const QString pgDump = backup::PostgresBackup::findTool("pg_dump");
    const QString pgRestore = backup::PostgresBackup::findTool("pg_restore");
    if (!QFileInfo::exists(f.toolFile())
        && !runTool(state, pgDump, pgConnection(s) << "-Fc" << "--file=" + f.toolFile() << "--dbname=" + s.databaseName,
                    s.password))
        return;
    for (auto _ : state) {
        const QString target = "bench_plain_" + QString::number(QRandomGenerator::global()->generate(), 16);
        testsupport::postgresAdmin({"CREATE DATABASE " + target + " TEMPLATE template0"});
        const bool ok = runTool(state, pgRestore, pgConnection(s) << "--dbname=" + target << f.toolFile(), s.password);
        state.PauseTiming();
        testsupport::postgresAdmin({"DROP DATABASE " + target});
        state.ResumeTiming();
        if (!ok)
            return;
    }
    report(state, f);
}

// DbKeeper's restore of a school's database (its check of the file, the
// copy of its tables, their rows, keys and rights, the swap) beside what the
// server's administrator does by hand with the server's own tools for the
// same file: replacing the database (dropdb, createdb, pg_restore
// --single-transaction), and making a new one alone (createdb, then
// pg_restore --single-transaction). They run in turn, so the machine's load
// falls on all alike; the counters give each yardstick's median and the
// median ratio to it. A programs' database with a few rows, or with a
// console table of 300,000 rows of 200 characters besides.
void postgresRestoreSideBySide(benchmark::State &state, int consoleRows)
{
    if (!havePostgres(state))
        return;
    testsupport::TempDatabase school("postgres");
    frame::exec(school.db(), "CREATE TABLE IF NOT EXISTS Version (Version varchar(50))");
    frame::exec(school.db(), "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES ('alice', 'x', '1', '1')");
    frame::exec(school.db(), "CREATE TABLE my_notes (id serial PRIMARY KEY, note varchar(200) NOT NULL DEFAULT '', "
                             "made date DEFAULT CURRENT_DATE)");
    frame::exec(school.db(), "CREATE INDEX my_notes_note ON my_notes (note)");
    frame::exec(school.db(), QString("INSERT INTO my_notes (note) SELECT rpad(md5(g::text), 200, '学') "
                                     "FROM generate_series(1, %1) g").arg(consoleRows));
    const frame::ConnectionSettings s = school.settings();
    QTemporaryDir work;
    const QString file = work.filePath("edu.DAT");
    if (!keeper(state, [&] { backup::PostgresBackup(s).backup(s.databaseName, file); }))
        return;
    frame::Database::close();
    const QString createdb = backup::PostgresBackup::findTool("createdb");
    const QString dropdb = backup::PostgresBackup::findTool("dropdb");
    const QString pgRestore = backup::PostgresBackup::findTool("pg_restore");
    const auto restoreInto = [&](const QString &database) {
        runTool(state, createdb, pgConnection(s) << "--template=template0" << database, s.password);
        runTool(state, pgRestore, pgConnection(s) << "--single-transaction" << "--dbname=" + database << file, s.password);
    };
    QString fresh; // the new-database yardstick's database
    const QString replaced = "bench_replaced_" + QString::number(QRandomGenerator::global()->generate(), 16);
    const auto newDatabase = [&] {
        fresh = "bench_tools_" + QString::number(QRandomGenerator::global()->generate(), 16);
        restoreInto(fresh);
    };
    const auto replacing = [&] {
        runTool(state, dropdb, pgConnection(s) << replaced, s.password);
        restoreInto(replaced);
    };
    const auto job = [&] { keeper(state, [&] { backup::PostgresBackup(s).restore(file, s.databaseName); }); };
    // Each run starts from the same place: no database of the new-database
    // yardstick, the one the replacing yardstick replaces there and whole.
    bool replacedThere = false;
    const auto untimed = [&] {
        if (!fresh.isEmpty())
            testsupport::postgresAdmin({"DROP DATABASE IF EXISTS " + fresh});
        fresh.clear();
        if (!replacedThere)
            restoreInto(replaced);
        replacedThere = true;
    };
    const auto dropAll = [&] {
        untimed();
        testsupport::postgresAdmin({"DROP DATABASE IF EXISTS " + replaced});
    };
    // All bring back the same rows.
    const auto check = [&]() -> QString {
        untimed();
        job();
        newDatabase();
        replacing();
        const auto rows = [&](const QString &database) {
            const QString name = "bench_check";
            frame::Database::open(testsupport::TempDatabase::postgresSettings(database), QDir::tempPath(), name);
            const QString seen = frame::scalar(frame::Database::db(name), "SELECT count(*) || ' ' || sum(length(note)) "
                                                                          "FROM my_notes").toString();
            frame::Database::close(name);
            return seen;
        };
        const QString ours = rows(s.databaseName), theirs = rows(fresh), replacedRows = rows(replaced);
        return ours == theirs && ours == replacedRows ? QString() : ours + " against " + theirs + " and " + replacedRows;
    };
    benchsupport::sideBySide(state, job, {{"replacing", replacing}, {"new_database", newDatabase}}, check,
                             std::max(consoleRows, 1), untimed);
    dropAll();
    state.counters["rows"] = consoleRows;
}

// Reading the definitions part of a dump whose 60,000 tables each number a
// column by a serial, the
// defaults matched to their sequences' owners. No server is needed.
void definitionsOfManySerials(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < 60000; ++i)
        text += QString("CREATE TABLE public.t%1 (\n    n integer NOT NULL\n);\n"
                        "CREATE SEQUENCE public.t%1_n_seq;\n"
                        "ALTER SEQUENCE public.t%1_n_seq OWNED BY public.t%1.n;\n"
                        "ALTER TABLE ONLY public.t%1 ALTER COLUMN n SET DEFAULT nextval('public.t%1_n_seq'::regclass);\n")
                    .arg(i);
    for (auto _ : state) {
        const backup::dumptext::SchemaText schema = backup::dumptext::readSchema("bench", text);
        benchmark::DoNotOptimize(schema.tables.size());
    }
    state.counters["MB"] = double(text.toUtf8().size()) / (1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sizeMb = qEnvironmentVariableIntValue("BENCH_BACKUP_MB") > 0 ? qEnvironmentVariableIntValue("BENCH_BACKUP_MB") : sizeMb;
    // Our own flag is taken out before the benchmark library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--size_mb=", 10) == 0)
            sizeMb = std::max(1, std::atoi(argv[i] + 10));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    const struct {
        const char *name;
        void (*run)(benchmark::State &);
    } cases[] = {
        {"sqlite/backup/dbkeeper", sqliteKeeperBackup},       {"sqlite/backup/sqlite3_cli", sqliteToolBackup},
        {"sqlite/restore/dbkeeper", sqliteKeeperRestore},     {"sqlite/restore/sqlite3_cli", sqliteToolRestore},
        {"postgres/backup/dbkeeper", postgresKeeperBackup},   {"postgres/backup/pg_dump", postgresToolBackup},
        {"postgres/restore/dbkeeper", postgresKeeperRestore}, {"postgres/restore/pg_restore", postgresToolRestore},
        {"definitions/many_serials/dbkeeper", definitionsOfManySerials},
    };
    for (const auto &c : cases)
        benchmark::RegisterBenchmark(c.name, c.run)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
    for (const int rows : {0, 300000})
        benchmark::RegisterBenchmark(("postgres/restore_side_by_side/console_rows:" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State &state) { postgresRestoreSideBySide(state, rows); })
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
