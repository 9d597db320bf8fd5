#pragma once
#include "Progress.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace backup {

// The longest line of a dump's rows a restore takes, in bytes. The suite's
// largest rows, those with a photo, are far shorter; a longer line marks a
// damaged or forged file, which is refused before the line is held whole.
inline constexpr qsizetype kDumpLineLimit = qsizetype(64) * 1024 * 1024;

// Loads the rows of a PostgreSQL dump into `db`, whose tables are already
// made: pg_restore only turns the file into text, and of that text only the
// blocks of rows are used, each sent by a COPY statement the restore builds
// from names it has checked against the tables of `db`. A table the dump has
// rows for is emptied first. Other lines (settings, sequence values) are not
// run; a line that is none of these marks a damaged or forged file.
// Identity and serial columns then number on after the rows loaded; those of
// `consoleSequences` (sequence name in the dump: table, column), of tables an
// operator made, from where the dump's sequence stood when that is further on.
// Runs in one transaction; throws BackupError.
void loadDumpRows(const QString &file, const QSqlDatabase &db, const Progress &progress,
                  const QHash<QString, std::pair<QString, QString>> &consoleSequences = {});

} // namespace backup
