#pragma once
#include <QString>

namespace backup {

// What the two settings files beside the program say about the database to back
// up: deploy.ini first, then hallbook.ini over it (section DataBase of each; a
// file that does not exist is skipped).
struct KeeperSettings {
    QString dataSource;
    QString databaseName;
    // The server login whose password the operator types; the programs' own
    // `User ID`, "sa" unless the files name another.
    QString userId = "sa";

    static KeeperSettings read(const QString &folder);
};

// Where the clerk keeps his backups: the folder of the last file backed up to
// or restored from, remembered in "LastBackup.ini" beside the program
// (section Backup, key LastFolder). Empty when there was none yet.
QString lastBackupFolder(const QString &folder);
// Remembers the folder of `file` after a backup or restore, and returns it (a
// program folder that cannot be written forgets it at the next start).
QString rememberBackupFile(const QString &folder, const QString &file);

} // namespace backup
