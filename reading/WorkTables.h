#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace reading {

// The reading work tables an operator may empty, in the order they are emptied.
struct WorkTable {
    QString table;
    QString caption;
};
QList<WorkTable> workTables();
// Empties the given tables (each must be one of workTables()) in one transaction. Throws frame::DbError.
void clearWorkTables(const QSqlDatabase &db, const QStringList &tables);

} // namespace reading
