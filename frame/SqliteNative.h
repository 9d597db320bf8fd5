#pragma once
// Statements run under SQLite's own interface on the driver's connection, for
// the jobs that move thousands of values: values are bound exactly as the Qt
// driver binds them, and its types are read back as it reads them.
#include "Database.h"

#include <QVariant>
#include <memory>

struct sqlite3_stmt;

namespace frame::sqlitenative {

// A value of a type bound here as the driver would: nothing, whole and
// floating numbers, texts. Others go through the driver.
bool bindable(const QVariant &v);
// Binds a bindable value; a text is bound in place and must outlive the run.
int bind(sqlite3_stmt *statement, int index, const QVariant &v);
// A column of the current row: whole numbers as qint64, other numbers as
// double, texts as QString, bytes as QByteArray, NULL as an invalid QVariant.
QVariant column(sqlite3_stmt *statement, int index);

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
// Prepares a statement on the connection; throws DbError.
Statement prepare(const QSqlDatabase &db, sqlite3 *conn, const QString &sql);
// The error SQLite reports for `code`, as exec() would report it.
DbError error(const QSqlDatabase &db, sqlite3 *conn, int code, const QString &sql);

} // namespace frame::sqlitenative
