#pragma once
// The plain indexes of a SQLite table compared with its rows, for a table
// SQLite's own integrity check cannot be run on: one that also has an index
// of an expression or with a condition, which that check would compute for
// every row (a forged one may take seconds a row).
#include <QString>

struct sqlite3;

namespace backup {

// Compares each index of `table` that holds only its columns (no expression,
// no condition) with the table: the index must hold one entry for each row,
// with the row's values. Both are read, nothing of the file's definitions is
// computed: a full read of the table and one of each index. Throws
// BackupError naming the table and index when they differ, and naming the
// table when its indexes cannot be read apart from it (a table without row
// ids; an index SQLite would not read alone).
void comparePlainIndexes(sqlite3 *db, const QString &file, const QString &table);

} // namespace backup
