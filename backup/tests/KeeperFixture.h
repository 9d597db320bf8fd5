#pragma once
// Helpers shared by the backup tests: a few rows to back up, and a look at the
// server for databases a restore left behind.
#include "backup/KeeperJob.h"
#include "backup/PostgresBackup.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace keepertest {

// An operator row in a database the programs have used, which also holds the
// schema version table: a restore takes only files holding both.
inline void addOperator(const QSqlDatabase &db, const QString &name, const QString &pass)
{
    if (!frame::tableExists(db, "Version"))
        frame::exec(db, "CREATE TABLE Version (Version varchar(50))");
    frame::exec(db, "INSERT INTO pub_operator (operator, pass, module_code, level) VALUES (?, ?, '1', '1')",
                {name, pass});
}

// Every operator row as "name=pass", in name order.
inline QStringList operators(const QSqlDatabase &db)
{
    return frame::column(db, "SELECT operator || '=' || pass FROM pub_operator ORDER BY operator");
}

inline backup::KeeperJob jobFor(const testsupport::TempDatabase &t, const QString &file)
{
    backup::KeeperJob job;
    job.server = t.settings().dataSource;
    job.userId = t.settings().userId;
    job.password = t.settings().password;
    job.databaseName = t.settings().databaseName;
    job.file = file;
    return job;
}

// A restore on the server needs the database free of connections, the test's own included.
inline void closeConnection(const testsupport::TempDatabase &t)
{
    if (t.isPostgres())
        frame::Database::close();
}

inline void reopenConnection(const testsupport::TempDatabase &t)
{
    if (!frame::Database::db().isOpen())
        QCOMPARE(frame::Database::open(t.settings(), t.appDir()), QString());
}

// Dumps the database of `t` with pg_dump itself in its custom format, with
// `more` arguments and, when given, under a client encoding as a login's
// (the release before wrote its backups so).
inline void plainDump(const testsupport::TempDatabase &t, const QString &path, const QStringList &more = {},
                      const QByteArray &clientEncoding = {})
{
    const frame::ConnectionSettings s = t.settings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", s.password);
    if (!clientEncoding.isEmpty())
        env.insert("PGCLIENTENCODING", QString::fromLatin1(clientEncoding));
    QProcess dump;
    dump.setProcessEnvironment(env);
    dump.start(backup::PostgresBackup::findTool("pg_dump"),
               QStringList{"--host=" + s.host(), "--port=" + QString::number(s.port()), "--username=" + s.userId,
                           "--no-password", "--format=custom", "--file=" + path, "--dbname=" + s.databaseName}
                   + more);
    QVERIFY(dump.waitForFinished(60000));
    QVERIFY2(dump.exitCode() == 0, dump.readAllStandardError().constData());
}

// Databases on the test server whose names a restore uses for its work.
inline QStringList workDatabases()
{
    if (qEnvironmentVariable("SUITE_PG_PORT").isEmpty())
        return {};
    const QString name = "keeper_check";
    QStringList out;
    {
        const QString why = frame::Database::open(testsupport::TempDatabase::postgresSettings("postgres"),
                                                  QDir::tempPath(), name);
        if (!why.isEmpty())
            qFatal("%s", qPrintable(why));
        out = frame::column(frame::Database::db(name),
                            "SELECT datname FROM pg_database WHERE datname LIKE 'dbkeeper\\_%' ESCAPE '\\'");
    }
    frame::Database::close(name);
    return out;
}

// Files in a folder, hidden ones included: a run leaves no temporary file behind.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `payload` over the text of one entry of a dump, from `start` up to
// the next `end`, padded with blanks to the same length: the file keeps every
// offset and reads as before, with the planted text in the entry.
inline void plant(const QString &path, const QByteArray &start, const QByteArray &end, const QByteArray &payload)
{
    QByteArray bytes = readFile(path);
    const qsizetype at = bytes.indexOf(start);
    QVERIFY2(at >= 0, start.constData());
    const qsizetype length = bytes.indexOf(end, at) - at;
    QVERIFY2(payload.size() <= length, qPrintable(QString("%1 > %2").arg(payload.size()).arg(length)));
    bytes.replace(at, length, payload + QByteArray(length - payload.size(), ' '));
    writeFile(path, bytes);
}

// Changes the first `from` after `after` in a file into `to` of the same length.
inline void replaceAfter(const QString &path, const QByteArray &after, const QByteArray &from, const QByteArray &to)
{
    QCOMPARE(from.size(), to.size());
    QByteArray bytes = readFile(path);
    const qsizetype start = bytes.indexOf(after);
    QVERIFY2(start >= 0, after.constData());
    const qsizetype at = bytes.indexOf(from, start);
    QVERIFY2(at >= 0, from.constData());
    bytes.replace(at, from.size(), to);
    writeFile(path, bytes);
}

// The folders restores of SQLite backups made beside the database in `appDir`.
inline QStringList restoreFolders(const QString &appDir)
{
    return QDir(appDir).entryList({".dbkeeper-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A restore of `job` in a process of its own, stopped once it has begun to
// copy the backup by `stop` (run in that process).
inline pid_t forkedRestore(const backup::KeeperJob &job, const QString &appDir, const std::function<void()> &stop)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            backup::restoreDatabase(job, appDir, [&](const backup::Step &step) {
                if (step.done >= 0)
                    stop();
            });
        } catch (...) {
        }
        ::_exit(1);
    }
    return child;
}

// DbKeeper killed (kill -9) while it copies a backup for a restore: the
// folders it left beside the database.
inline QStringList cutShortRestore(const backup::KeeperJob &job, const QString &appDir)
{
    const QStringList before = restoreFolders(appDir);
    const pid_t child = forkedRestore(job, appDir, [] { ::raise(SIGKILL); });
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        qFatal("the restore was not killed while it copied the backup");
    QStringList left = restoreFolders(appDir);
    for (const QString &f : before)
        left.removeAll(f);
    return left;
}

// A restore that runs in a process of its own, held in the middle of its copy
// of the backup until the object goes (then it is killed and its folder removed).
class RunningRestore {
public:
    RunningRestore(const backup::KeeperJob &job, const QString &appDir) : m_appDir(appDir)
    {
        const QStringList before = restoreFolders(appDir);
        int fds[2];
        if (::pipe(fds) != 0)
            qFatal("no pipe");
        const int told = fds[1];
        m_pid = forkedRestore(job, appDir, [told] {
            const char c = 1;
            (void)!::write(told, &c, 1);
            for (;;)
                ::pause();
        });
        ::close(fds[1]);
        char c = 0;
        if (::read(fds[0], &c, 1) != 1)
            qFatal("the restore did not begin its copy");
        ::close(fds[0]);
        for (const QString &f : restoreFolders(appDir))
            if (!before.contains(f))
                m_folder = f;
    }
    ~RunningRestore()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        if (!m_folder.isEmpty())
            QDir(QDir(m_appDir).filePath(m_folder)).removeRecursively();
    }
    RunningRestore(const RunningRestore &) = delete;
    RunningRestore &operator=(const RunningRestore &) = delete;

    QString folder() const { return m_folder; }

private:
    QString m_appDir;
    pid_t m_pid = -1;
    QString m_folder;
};

} // namespace keepertest
