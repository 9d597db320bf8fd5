#pragma once
#include <QString>

namespace frame {

enum class Engine { Sqlite, Postgres };

// What deploy.ini (section DataBase) and ConnKind.ini (section Kind) say about
// the database. "(local)" or an empty DataSource means the embedded SQLite file
// <DataBaseName>.db in the programs' folder; anything else names a PostgreSQL
// server as host or host:port.
struct ConnectionSettings {
    QString databaseName = "edu_db";
    QString dataSource = "(local)";
    QString userId = "sa";
    QString password;
    QString kindCode = "1";

    Engine engine() const;
    // PostgreSQL only.
    QString host() const;
    int port() const;
    // TCP/IP is forced when KindCode is anything but "1"; for the embedded file it does not apply.
    bool forceTcp() const { return kindCode.trimmed() != "1"; }
    // SQLite only: the database file in the given folder.
    QString sqliteFile(const QString &folder) const;

    // A description for messages and logs: never holds the password.
    QString describe(const QString &folder) const;

    // Why these settings cannot be used (an oversized ini file, a database
    // name that reaches outside the programs' folder), or an empty text.
    QString problem() const;
    QString readError; // set by read()

    // Reads both files from the folder; missing files or keys give the defaults.
    static ConnectionSettings read(const QString &folder);
};

} // namespace frame
