#pragma once
#include <QStringList>

namespace backup {

// Whether the tables of a backup file (names in any case) mark it as a
// database of the suite. The operator table alone could be any file; with it
// comes the schema version table wherever a program with the login's schema
// update has run, and every table the programs make at start where only the
// others (Timetabler, StaffDesk) have.
bool holdsSuiteTables(const QStringList &tables);

} // namespace backup
