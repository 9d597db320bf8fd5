/*
 * Starts the PostgreSQL client programs with an environment of their own and polls them until they
 * end, collecting standard output, the error text and how they ended. runTool is startTool
 * followed by finishTool, and the QProcess it makes is owned by the returned pointer until
 * finishTool returns.
 */
#include "ClientTool.h"
#include "BackupError.h"
#include "PostgresBackup.h"

#include <QDir>
#include <QProcess>

namespace backup {

QString clientTool(const QString &name)
{
    const QString program = PostgresBackup::findTool(name);
    if (program.isEmpty())
        throw BackupError(QString("找不到 PostgreSQL 的 %1 程序，请安装 PostgreSQL 客户端。").arg(name));
    return program;
}

std::unique_ptr<QProcess> startTool(const QString &tool, const QStringList &arguments, const QString &password)
{
    const QString program = clientTool(tool);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited PGPASSWORD is dropped, so an empty password never falls back to one set outside
    // this program.
    env.remove("PGPASSWORD");
    if (!password.isEmpty())
        env.insert("PGPASSWORD", password);
    // libpq gives up on a server that does not answer within 15 seconds.
    env.insert("PGCONNECT_TIMEOUT", "15");
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(env);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted())
        throw BackupError(QString("无法启动 %1：%2").arg(QDir::toNativeSeparators(program), process->errorString()));
    return process;
}

ToolRun finishTool(QProcess &process, const QString &tool, const Progress &progress, qsizetype outputLimit,
                   const std::function<qint64()> &written)
{
    ToolRun run;
    QByteArray output;
    for (;;) {
        output += process.readAllStandardOutput();
        // The size is checked before the program can write more. After the kill the run holds no
        // output, errors or exit code, only overLimit.
        if (outputLimit >= 0 && output.size() > outputLimit) {
            process.kill();
            process.waitForFinished();
            run.overLimit = true;
            return run;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        // waitForReadyRead returns false after 100 ms of silence or once the program ends, and
        // progress is reported on each such pass.
        if (!process.waitForReadyRead(100)) {
            if (written)
                progress.bytes(written(), -1);
            else
                progress.alive();
        }
    }
    run.stopped = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = run.stopped ? -1 : process.exitCode();
    run.output = output;
    // Standard error is read only once the program has ended.
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A crashed run, whose exit code is set to -1 above, also gets this text when it wrote no
    // errors.
    if (run.exitCode != 0 && run.errors.isEmpty())
        run.errors = QString("%1 没有正常结束（%2）。").arg(tool, process.errorString());
    return run;
}

QString toolStopped(const QString &tool)
{
    return QString("%1 程序在运行中被中止（可能是被结束了进程，或电脑的内存不足），没有完成。").arg(tool);
}

ToolRun runTool(const QString &tool, const QStringList &arguments, const QString &password, const Progress &progress,
                qsizetype outputLimit, const std::function<qint64()> &written)
{
    const std::unique_ptr<QProcess> process = startTool(tool, arguments, password);
    return finishTool(*process, tool, progress, outputLimit, written);
}

} // namespace backup
