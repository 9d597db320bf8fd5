#pragma once
#include "Progress.h"

#include <QString>

namespace backup {

// Backup and restore of the embedded database file with SQLite's online backup
// API, so the office programs may keep the database open while it runs.
class SqliteBackup {
public:
    // Copies the database `source` into the file `target`. The copy goes into a
    // temporary file beside `target` that replaces it only once it is complete,
    // so an earlier backup of that name is kept when anything fails.
    static void backup(const QString &source, const QString &target, const Progress &progress = {});

    // Checks that `file` is a sound SQLite database holding the suite's tables
    // (else BackupError) and copies it over the database `target` (created when
    // missing) in one transaction: when anything fails, `target` is as before.
    static void restore(const QString &file, const QString &target, const Progress &progress = {});
};

} // namespace backup
