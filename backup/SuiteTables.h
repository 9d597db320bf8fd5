#pragma once
#include "frame/SchemaRegistry.h"

#include <QStringList>

namespace backup {

// Whether the tables of a backup file mark it as a database of the suite. The
// operator table alone could be any file; with it comes the schema version
// table wherever a program with the login's schema update has run, and every
// table the programs make at start where only the others (Timetabler,
// StaffDesk) have. SQLite takes names in any case; PostgreSQL keeps the
// programs' names in lower case (they are made unquoted), and a name in other
// letters is another table there.
bool holdsSuiteTables(const QStringList &tables, Qt::CaseSensitivity names);

// A table the programs make: as made at start or by the schema update, and
// the columns the schema update adds to it later (none for most).
struct MadeTable {
    frame::TableDef table;
    QList<frame::ColumnDef> added;
};

// The table the programs make of this name (in any case), or null.
const MadeTable *madeTable(const QString &name);

} // namespace backup
