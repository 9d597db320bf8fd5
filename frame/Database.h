#pragma once
#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

struct pg_conn;
struct sqlite3;

namespace frame {

// A failed statement: what the database said, and the statement.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &sql)
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql) {}
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};

// The program's one connection. Every window and every logic class works on
// Database::db() unless a test hands it another connection.
class Database {
public:
    static QString defaultConnectionName() { return QStringLiteral("suite"); }

    // Opens the connection the settings describe (the embedded file lives in
    // `folder`); returns an empty text on success, else the reason, never the password.
    // A server session also starts with `sessionSettings` ("-c name=value"),
    // after the clerk's and the suite's own.
    static QString open(const ConnectionSettings &settings, const QString &folder,
                        const QString &connectionName = defaultConnectionName(),
                        const QStringList &sessionSettings = {});
    static void close(const QString &connectionName = defaultConnectionName());
    static QSqlDatabase db(const QString &connectionName = defaultConnectionName());

    static Engine engine(const QSqlDatabase &db);

    // Opens a lost server connection again with its settings; false while the
    // server cannot be reached. exec() calls it by itself: a statement that
    // finds the connection gone fails with a message saying so, and the next
    // one runs on a new connection once the server is back.
    static bool reconnect(QSqlDatabase db);
};

// The error of a failed statement as the operator is shown it: the server's own
// text, except for a lost server connection (which is also opened again when
// the server answers) and a duplicate key, which are told in the office's terms.
DbError statementError(const QSqlDatabase &db, const QSqlError &error, const QString &sql);

// PostgreSQL: libpq's connection under the driver, for what the driver cannot
// do itself (COPY); null for SQLite or a closed connection.
pg_conn *serverConnection(const QSqlDatabase &db);
// SQLite: the database handle under the driver, for what the driver does slowly
// or not at all (many rows, progress); null for PostgreSQL or a closed connection.
sqlite3 *fileConnection(const QSqlDatabase &db);

// Runs a statement with bound values; throws DbError on failure.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
// Runs one statement that binds no values, built by the program from checked
// parts (names quoted, texts written as constants); PostgreSQL gets it through
// its extended protocol, which refuses a text of several statements, and
// SQLite's driver refuses one too. Throws DbError on failure.
void execOne(const QSqlDatabase &db, const QString &sql);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
// All rows' first column as text.
QStringList column(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
// Whether the database has a table or a view of this name (either kind), the
// name as the programs write it, without quotes: on PostgreSQL the object the
// server keeps under it (in lower case), never one made in quotes in other letters.
bool tableExists(const QSqlDatabase &db, const QString &table);
// Whether it has an object of this name of the one kind: a table (a view of
// the name is not one), or a view; the name as for tableExists.
enum class ObjectKind { Table, View };
bool objectExists(const QSqlDatabase &db, const QString &name, ObjectKind kind);
bool columnExists(const QSqlDatabase &db, const QString &table, const QString &columnName);
// A table or column name as SQL text on either engine: always in double quotes,
// each double quote inside doubled, so that whatever the name holds (a dot, a
// quote, a statement) it stays one name.
QString quoteName(const QString &name);
// Whether a name is of the kind the programs give their tables and columns:
// not empty, no double quote, no dot, no control character, at most 63 bytes
// (PostgreSQL cuts longer names). Names from outside (a backup file, a course
// that becomes a column) are checked with it before any SQL is built from them.
bool isPlainName(const QString &name);
// Escapes "%", "_" and "\" so that a typed prefix matches literally in LIKE ... ESCAPE '\'.
QString likePrefix(const QString &typed);
// A typed text as it is bound: trimmed, and never a null string, which the SQL
// drivers would bind as NULL (an empty text column must compare equal to '').
inline QString boundText(const QString &typed)
{
    const QString t = typed.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// One transaction: commits on commit(), rolls back when it goes out of scope otherwise.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace frame
