#pragma once
// The administrator's free SQL: runs every statement of a typed text on the
// program's connection and keeps the rows of the last one that returned rows.
//
//   frame::SqlConsole console(frame::Database::db(), frame::read_only_user);
//   const frame::SqlRun run = console.run(text);   // throws frame::DbError
//
// For a read-only operator only statements that read are accepted, and they run
// where the database itself refuses any change, whatever the text sets: on
// SQLite a second connection the engine opens read-only, on PostgreSQL a
// read-only transaction that is rolled back. A PostgreSQL login that could lift
// that (a superuser, or one that may read or write the server's files or signal
// other sessions) is refused for read-only operators.
//
// No run keeps more than rowLimit rows: a larger result stops there and says so.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace frame {

// The statements of a text, split at the semicolons that end them; quotes,
// comments, dollar-quoted bodies and trigger bodies are kept whole. Pieces
// holding only blanks or comments are left out.
QStringList splitStatements(const QString &text);

struct SqlRun {
    bool isQuery = false;  // the trimmed text begins with "SELECT": rows are shown and counted
    QStringList columns;   // of the rows shown
    QList<QVariantList> rows;
    qint64 count = 0;      // rows read (query), or rows changed by all statements (command)
    bool truncated = false; // the rows stopped at SqlConsole::rowLimit
};

class SqlConsole {
public:
    SqlConsole(QSqlDatabase db, bool readOnly);
    SqlRun run(const QString &text) const;

    static constexpr int rowLimit = 100000;

    // "SELECT", "WITH", "VALUES" and "EXPLAIN" statements (as a read-only operator may run).
    static bool onlyReads(const QString &statement);

private:
    void runAll(const QSqlDatabase &db, const QStringList &statements, SqlRun &result) const;
    void runReadOnlyOnPostgres(const QStringList &statements, SqlRun &result) const;

    QSqlDatabase m_db;
    bool m_readOnly;
};

} // namespace frame
