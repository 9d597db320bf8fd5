#pragma once
#include "frame/ConnectionSettings.h"
#include "frame/SchemaUpdate.h"

#include <QStringList>

namespace backup {

// Whether two table or column names are one to the engine: SQLite folds ASCII
// letters only; PostgreSQL keeps the names as written, and the programs make
// theirs unquoted, so the server keeps them in lower case.
bool isProgramsName(const QString &found, const QString &programs, frame::Engine engine);

// Whether the tables of a backup file mark it as a database of the suite. The
// operator table alone could be any file; with it comes the schema version
// table wherever a program with the login's schema update has run, and every
// table the programs make at start where only the others (Timetabler,
// StaffDesk) have.
bool holdsSuiteTables(const QStringList &tables, frame::Engine engine);

// The table the programs make of this name, as the engine compares names, or null.
const frame::MadeTable *madeTable(const QString &name, frame::Engine engine);

// What the programs do with a table of a backup: one of theirs, which must be
// as they make it; an exam's ranking table, which they read and make of plain
// columns only; or a table whose name they never read (one an operator made
// in the SQL console), restored as it stands.
enum class TableRole { Programs, Ranking, Unread };
TableRole tableRole(const QString &name, frame::Engine engine);

} // namespace backup
