#pragma once
// What a restore asks the server before it changes anything, and asks
// again where it matters at the end: that no program uses the database,
// and that the clerk's login may replace its tables.
#include "ServerSession.h"

#include <QString>

namespace backup {

// Throws BackupError, in the clerk's words, while anything but the session's
// own works on `database`: a session of any login (a program, a tool, a
// replication), a background worker, or a transaction prepared there and
// neither committed nor rolled back. Only the server's own upkeep of the
// database (autovacuum) does not count, nor the sessions of this run's own
// `ownPids` (one just left may still be seen a moment). One rule before the
// copy and again when the copy takes the place of the tables in use.
void requireNotInUse(const ServerSession &session, const QString &database, const QList<int> &ownPids = {});

// Throws BackupError, in the clerk's words and before anything changes,
// when the login of `session` (connected to `database`) cannot replace the
// tables of the database: it may not make a schema there for the copy, or
// make tables in the public schema, or one of the public schema's tables,
// views or sequences belongs to a login whose objects it may not drop.
void requireMayReplaceTables(const ServerSession &session, const QString &database);

// The condition on pg_class `c` that picks the tables, views and sequences
// a restore replaces in a schema (without the schema's own condition).
QString replacedRelations();

// Removes the new databases that restores killed half-way left on the server
// (into a database not there yet, a restore makes one under a name of its
// own first): those the login may drop, its own or its roles', and not made
// in the last minutes (a restore running now may not have filled it yet).
// Never another database.
void dropLeftoverDatabases(const ServerSession &session);

// The name a restore gives its new database, or its copy inside the
// database it replaces: DbKeeper's prefix, the time, and a random part.
QString restoreWorkName();

} // namespace backup
