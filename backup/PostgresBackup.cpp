#include "PostgresBackup.h"
#include "BackupError.h"
#include "BackupNames.h"
#include "BackupFiles.h"

#include "frame/Database.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace backup {

namespace {

const QString adminConnectionName = QStringLiteral("dbkeeper_admin");

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Starts a client program with an argument list (no shell) and waits for it,
// reporting progress meanwhile. The password goes into its environment only.
ToolRun runTool(const QString &tool, const QStringList &arguments, const QString &password, const Progress &progress)
{
    const QString program = PostgresBackup::findTool(tool);
    if (program.isEmpty())
        throw BackupError(QString("找不到 PostgreSQL 的 %1 程序，请安装 PostgreSQL 客户端。").arg(tool));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("PGPASSWORD");
    if (!password.isEmpty())
        env.insert("PGPASSWORD", password);
    env.insert("PGCONNECT_TIMEOUT", "15");
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        throw BackupError(QString("无法启动 %1：%2").arg(native(program), process.errorString()));
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
        if (progress)
            progress(-1);
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (run.exitCode != 0 && run.errors.isEmpty())
        run.errors = QString("%1 没有正常结束（%2）。").arg(tool, process.errorString());
    return run;
}

QString randomSuffix() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

// A connection to the server's "postgres" database for creating, renaming and
// dropping databases; closed when it goes out of scope.
class AdminConnection {
public:
    explicit AdminConnection(frame::ConnectionSettings server)
    {
        server.databaseName = "postgres";
        const QString why = frame::Database::open(server, QDir::tempPath(), adminConnectionName);
        if (!why.isEmpty())
            throw BackupError("无法连接数据库服务器：" + why);
    }
    ~AdminConnection() { frame::Database::close(adminConnectionName); }
    AdminConnection(const AdminConnection &) = delete;
    AdminConnection &operator=(const AdminConnection &) = delete;

    QSqlDatabase db() const { return frame::Database::db(adminConnectionName); }
    QString quoted(const QString &name) const { return frame::quoteName(db(), name); }

    // Runs one statement; false on failure, with the server's text and SQLSTATE.
    bool run(const QString &sql, QString *error = nullptr, QString *state = nullptr)
    {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        if (error)
            *error = q.lastError().databaseText().trimmed();
        if (state)
            *state = q.lastError().nativeErrorCode();
        return false;
    }
};

} // namespace

PostgresBackup::PostgresBackup(frame::ConnectionSettings server) : m_server(std::move(server)) {}

QString PostgresBackup::findTool(const QString &name)
{
    // The newest client of the versioned installs reads dumps of every older server.
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : versions) {
        const QFileInfo tool(QString("/usr/lib/postgresql/%1/bin/%2").arg(version, name));
        if (tool.isExecutable())
            return tool.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

QStringList PostgresBackup::connectionArguments() const
{
    return {"--host=" + m_server.host(), "--port=" + QString::number(m_server.port()),
            "--username=" + m_server.userId, "--no-password"};
}

void PostgresBackup::backup(const QString &database, const QString &target, const Progress &progress) const
{
    requireValidDatabaseName(database);
    StagedFile staged(target);
    const ToolRun run = runTool("pg_dump",
                                connectionArguments()
                                    << "--format=custom" << "--file=" + staged.path() << "--dbname=" + database,
                                m_server.password, progress);
    if (run.exitCode != 0)
        throw BackupError("数据备份失败：" + run.errors);
    staged.commit();
}

void PostgresBackup::checkSuiteDump(const QString &file, const Progress &progress) const
{
    if (readFileStart(file, 5) != "PGDMP")
        throw BackupError::notSuiteBackup(file, "它不是 PostgreSQL 数据库的备份文件。");
    const ToolRun list = runTool("pg_restore", {"--list", QFileInfo(file).absoluteFilePath()}, {}, progress);
    if (list.exitCode != 0)
        throw BackupError::damaged(file, list.errors);
    // A table entry of the contents reads "<id>; <class> <oid> TABLE <schema> <name> <owner>".
    static const QRegularExpression suiteTable(R"(^\s*\d+;\s*\d+\s+\d+\s+TABLE\s+\S+\s+pub_operator(\s|$))",
                                               QRegularExpression::MultilineOption);
    if (!suiteTable.match(list.output).hasMatch())
        throw BackupError::notSuiteBackup(file, "其中没有本系统的数据表。");
}

QStringList PostgresBackup::restore(const QString &file, const QString &database, const Progress &progress) const
{
    requireValidDatabaseName(database);
    checkSuiteDump(file, progress);

    AdminConnection admin(m_server);
    const QVariant owner = [&] {
        try {
            return frame::scalar(admin.db(), "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?",
                                 {database});
        } catch (const frame::DbError &e) {
            throw BackupError("数据恢复失败：" + e.message());
        }
    }();
    // The dump goes into a new database first: a damaged file or a failing
    // restore then leaves the one in use untouched.
    const QString fresh = "dbkeeper_restore_" + randomSuffix();
    QString error, state;
    QString create = "CREATE DATABASE " + admin.quoted(fresh) + " TEMPLATE template0";
    if (owner.isValid())
        create += " OWNER " + admin.quoted(owner.toString());
    if (!admin.run(create, &error))
        throw BackupError("数据恢复失败：" + error);

    const auto dropFresh = [&] { admin.run("DROP DATABASE IF EXISTS " + admin.quoted(fresh)); };
    const int jobs = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    const ToolRun run = runTool("pg_restore",
                                connectionArguments() << "--dbname=" + fresh << "--exit-on-error"
                                                      << QString("--jobs=%1").arg(jobs)
                                                      << QFileInfo(file).absoluteFilePath(),
                                m_server.password, progress);
    if (run.exitCode != 0) {
        dropFresh();
        throw BackupError("数据恢复失败：" + run.errors);
    }

    QStringList notes;
    if (!owner.isValid()) {
        if (!admin.run("ALTER DATABASE " + admin.quoted(fresh) + " RENAME TO " + admin.quoted(database), &error)) {
            dropFresh();
            throw BackupError("数据恢复失败：" + error);
        }
        return notes;
    }
    // Both renames in one transaction: the name always denotes one whole database.
    const QString old = "dbkeeper_old_" + randomSuffix();
    const bool swapped = admin.db().transaction()
        && admin.run("ALTER DATABASE " + admin.quoted(database) + " RENAME TO " + admin.quoted(old), &error, &state)
        && admin.run("ALTER DATABASE " + admin.quoted(fresh) + " RENAME TO " + admin.quoted(database), &error, &state)
        && admin.db().commit();
    if (!swapped) {
        if (error.isEmpty())
            error = admin.db().lastError().databaseText().trimmed();
        admin.db().rollback();
        dropFresh();
        if (state == QLatin1String("55006"))
            throw BackupError("数据恢复失败：数据库 " + database + " 正被其他程序使用，请关闭所有数据库连接后再恢复。\n" + error);
        throw BackupError("数据恢复失败：" + error);
    }
    if (!admin.run("DROP DATABASE " + admin.quoted(old), &error))
        notes << QString("恢复前的数据库已改名为 %1，未能删除：%2").arg(old, error);
    return notes;
}

} // namespace backup
