#pragma once
#include <QString>

namespace backup {

// The file name without folder and without anything from its first "." on:
// "D:\\bak\\edu.2005.DAT" gives "edu". Both "\\" and "/" end a folder.
QString dump_device_name(const QString &fileText);

// The backup page's rule after its file dialog: a name whose last three
// characters are not "DAT" (in any case) gets ".DAT" appended.
QString with_backup_extension(const QString &fileText);

// A database name that can be used safely as a file name beside the programs
// and as a PostgreSQL database name: a letter or "_" first, then letters,
// digits and "_", at most 63 bytes.
bool isValidDatabaseName(const QString &name);
// Why a database name cannot be used, for the operator; empty when it can.
QString databaseNameProblem(const QString &name);
// Throws BackupError with that reason.
void requireValidDatabaseName(const QString &name);

} // namespace backup
