#pragma once
#include "Progress.h"

#include "frame/ConnectionSettings.h"

#include <QString>
#include <QStringList>

namespace backup {

// One backup or restore as the operator filled in a page of the window.
struct KeeperJob {
    QString server;       // "(local)" for the embedded database file, else a PostgreSQL host[:port]
    QString userId = "sa";
    QString password;     // as typed; used for this run only, never stored
    QString databaseName;
    QString file;         // the backup file

    frame::Engine engine() const;
    // The embedded database file of `databaseName` in the programs' folder.
    QString sqliteFile(const QString &appDir) const;
    frame::ConnectionSettings server_settings() const;
};

// Both throw BackupError with a message for the operator. The returned notes
// (usually none) are shown with the success message.
QStringList backupDatabase(const KeeperJob &job, const QString &appDir, const Progress &progress = {});
QStringList restoreDatabase(const KeeperJob &job, const QString &appDir, const Progress &progress = {});

} // namespace backup
