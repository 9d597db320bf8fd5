/*
 * Turns a job the operator filled in into connection settings and sends it down the embedded-file
 * path or the PostgreSQL path, chosen by the engine of those settings. A restore's BackupError
 * comes back with a line added saying that the database was not changed.
 */
#include "KeeperJob.h"
#include "BackupError.h"
#include "BackupNames.h"
#include "KeeperSettings.h"
#include "PostgresBackup.h"
#include "SqliteBackup.h"

namespace backup {

frame::Engine KeeperJob::engine() const { return server_settings().engine(); }

QString KeeperJob::sqliteFile(const QString &appDir) const { return server_settings().sqliteFile(appDir); }

// Only these four fields come from the job; every other field keeps its default.
frame::ConnectionSettings KeeperJob::server_settings() const
{
    frame::ConnectionSettings s;
    s.dataSource = server;
    s.databaseName = databaseName;
    s.userId = userId;
    s.password = password;
    return s;
}

QStringList backupDatabase(const KeeperJob &job, const QString &appDir, const Progress &progress)
{
    // The name is checked before either engine opens a file or logs in.
    requireValidDatabaseName(job.databaseName);
    if (job.engine() == frame::Engine::Sqlite)
        SqliteBackup::backup(job.sqliteFile(appDir), job.file, progress);
    else
        PostgresBackup(job.server_settings()).backup(job.databaseName, job.file, progress);
    // A backup gives no notes, so the list is always empty.
    return {};
}

QStringList restoreDatabase(const KeeperJob &job, const QString &appDir, const Progress &progress)
{
    requireValidDatabaseName(job.databaseName);
    // The try covers the embedded restore too, so its failures also get the added line.
    try {
        if (job.engine() == frame::Engine::Sqlite) {
            SqliteBackup::restore(job.file, job.sqliteFile(appDir), progress);
            return {};
        }
        // Where this computer's programs keep their data, for the clerk who
        // chose a backup of the embedded database.
        frame::ConnectionSettings programs;
        // Read from the settings files in appDir rather than from the job; PostgresBackup passes
        // it to the error it gives for a backup of the embedded kind.
        programs.dataSource = KeeperSettings::read(appDir).dataSource;
        const bool programsEmbedded = programs.engine() == frame::Engine::Sqlite;
        return PostgresBackup(job.server_settings(), programsEmbedded).restore(job.file, job.databaseName, progress);
    } catch (const BackupError &e) {
        // Every failure leaves the database as it was; the operator should know.
        throw BackupError(e.message() + "\n\n数据库没有任何改动。");
    }
}

} // namespace backup
