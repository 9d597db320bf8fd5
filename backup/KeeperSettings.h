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

} // namespace backup
