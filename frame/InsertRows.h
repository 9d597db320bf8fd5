#pragma once
// Many rows into one table in a few statements instead of one statement (and,
// on a server, several round trips) per row: on PostgreSQL one COPY, on SQLite
// one multi-row INSERT per chunk.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace frame {

// Inserts the rows, each holding its values in `columns` order, every value
// bound (sent beside the statement, never into its text). The table and
// columns are names from the caller's code, never typed ones. Runs inside the
// caller's transaction; throws DbError (on SQLite rows of earlier chunks are
// then written, so call it inside a Transaction).
void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows);

} // namespace frame
