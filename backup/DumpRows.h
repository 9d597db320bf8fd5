#pragma once
#include "DumpFile.h"
#include "Progress.h"
#include "ServerSession.h"

#include <QHash>
#include <QString>

namespace backup {

// Loads the rows of a PostgreSQL dump into the database of `session`, whose
// tables are already made: of the text pg_restore
// makes of the file only the blocks of rows are used, each sent by a COPY
// statement the restore builds from names it has checked against the tables
// there, in the dump's encoding. A table the dump has
// rows for is emptied first. Other lines (settings, sequence values) are not
// run; a line that is none of these marks a damaged or forged file.
// Identity and serial columns then number on after the rows loaded; those of
// `consoleSequences` (sequence name in the dump: table, column), of tables an
// operator made, from where the dump's sequence stood when that is further on.
// `blocks` is how many tables the dump has rows for, for the part of the
// work done. Runs in the session's transaction; throws BackupError. Returns
// how many rows each table got.
QHash<QString, qint64> loadDumpRows(const DumpFile &dump, const ServerSession &session, const Progress &progress,
                                    qsizetype blocks,
                                    const QHash<QString, std::pair<QString, QString>> &consoleSequences = {});

} // namespace backup
