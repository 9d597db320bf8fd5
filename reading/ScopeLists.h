#pragma once
#include <QSqlDatabase>
#include <QStringList>

namespace reading {

// What the scope combos of the reading windows and dialogs offer. Throw frame::DbError.
QStringList gradeChoices(const QSqlDatabase &db);
QStringList courseChoices(const QSqlDatabase &db, const QString &grade);
QStringList groupChoices(const QSqlDatabase &db, const QString &grade);

} // namespace reading
