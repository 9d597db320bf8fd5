#pragma once
// Helpers shared by the backup tests: a few rows to back up, and a look at the
// server for databases a restore left behind.
#include "backup/KeeperJob.h"

#include "frame/Database.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

} // namespace keepertest
