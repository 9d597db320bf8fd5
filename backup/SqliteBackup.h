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
    // A backup with a journal or WAL file beside it is copied into a folder of
    // the restore's own beside `target` first; earlier restores' folders left
    // there (DbKeeper killed during a restore) are removed first.
    static void restore(const QString &file, const QString &target, const Progress &progress = {});

    // Removes from `folder` what restores that were killed left there (a copy
    // of a backup, with the operators' password hashes); a restore running
    // now keeps its own.
    static void removeLeftovers(const QString &folder);
};

} // namespace backup
