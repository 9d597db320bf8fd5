#pragma once
#include "Progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

namespace backup {

// The installed PostgreSQL client program `name` (pg_dump, pg_restore);
// throws BackupError telling the clerk to install the client when there is none.
QString clientTool(const QString &name);

struct ToolRun {
    int exitCode = -1;
    QByteArray output; // as the program wrote it
    QString errors;
    bool overLimit = false; // it wrote more than the limit, and was stopped
    bool stopped = false;   // it was ended from outside (killed) before it finished
};

// The failure of a client program that was ended from outside before it
// finished: the run stopped, whatever the file holds.
QString toolStopped(const QString &tool);

// Starts a client program with an argument list (no shell) and waits for it,
// reporting progress meanwhile (`written`, when given, tells how much it has
// written of its file). The password goes into its environment only. What it
// writes is read as it comes; past `outputLimit` bytes (when one is given) it
// is stopped, so no more than that is ever held.
ToolRun runTool(const QString &tool, const QStringList &arguments, const QString &password, const Progress &progress,
                qsizetype outputLimit = -1, const std::function<qint64()> &written = {});

// The same in two steps, so that the program works while the caller does
// something else: started, then waited for. What it writes meanwhile waits
// in its pipe.
std::unique_ptr<QProcess> startTool(const QString &tool, const QStringList &arguments, const QString &password = {});
ToolRun finishTool(QProcess &process, const QString &tool, const Progress &progress, qsizetype outputLimit = -1,
                   const std::function<qint64()> &written = {});

} // namespace backup
