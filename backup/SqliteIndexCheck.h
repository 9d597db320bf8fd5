#pragma once
// The plain indexes of a SQLite table compared with its rows, for a table
// SQLite's own integrity check cannot be run on: one that also has an index
// of an expression or with a condition, which that check would compute for
// every row (a forged one may take seconds a row).
#include <QList>
#include <QString>

struct sqlite3;

namespace backup {

// The rows a statement reads, as a count and a sum of their hashes: two reads
// of the same rows in any order give the same, and rows that differ in any
// value differ in the sum but by a chance of one in 2^64. The hashes are
// seeded anew for each check, so a file cannot be made to meet them.
struct RowsRead {
    qint64 count = 0;
    quint64 sum = 0;
    bool operator==(const RowsRead &) const = default;
};

// What an index was found to hold, the same as its table's rows.
struct IndexCompared {
    QString index;
    RowsRead entries;
};

// Compares each index of `table` that holds only its columns (no expression,
// no condition) with the table: the index must hold one entry for each row,
// with the row's values, and a unique one each key (without NULL) once.
// Both are read, nothing of the file's definitions is computed: a full read
// of the table and one or two of each index. Throws BackupError naming the
// table and index when they differ, and naming the table when its indexes
// cannot be read apart from it (a table without row ids; an index SQLite
// would not read alone). Returns what each index held, in name order.
QList<IndexCompared> comparePlainIndexes(sqlite3 *db, const QString &file, const QString &table);

} // namespace backup
