#pragma once
// Many rows into one table in a few statements: one multi-row INSERT per
// chunk instead of one statement (and, on a server, several round trips) per row.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace frame {

// Inserts the rows, each holding its values in `columns` order, every value
// bound. The table and columns are names from the caller's code, never typed
// ones. Runs inside the caller's transaction; throws DbError (rows of earlier
// chunks are then written, so call it inside a Transaction).
void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows);

} // namespace frame
