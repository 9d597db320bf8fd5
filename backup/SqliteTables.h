#pragma once
// The tables of a SQLite backup compared with those the programs make. A
// restored file is the database as it is, so a table definition in it is what
// the programs' statements will meet: a computed column, a check or a column
// missing would make them fail or give wrong results.
#include <QString>

namespace backup {

// Whether `createSql`, the text SQLite keeps for table `name`, read as SQLite
// reads it, is one a restore takes: for a table of the programs, its columns
// (names, types, NOT NULL, keys) and table constraints as they make them now
// or as an older version made them that the schema update takes forward (the
// columns it adds not yet there, a column narrower); for an exam's ranking
// table only plain columns, with a type, NOT NULL and a numeric default at
// most; any other table, whose name the programs never read, as it stands.
// Nothing of the text is run.
bool isProgramsTable(const QString &name, const QString &createSql);

} // namespace backup
