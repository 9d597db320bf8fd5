#pragma once
// The administrator's free SQL: runs every statement of a typed text and keeps
// the rows of the last one that returned rows.
//
//   frame::SqlConsole console(frame::Database::db(), frame::read_only_user);
//   const frame::SqlRun run = console.run(text, keepWindowAlive);   // throws frame::DbError
//   console.cancel();                    // from keepWindowAlive: stops the statement running
//
// The console works on a session of its own to the program's database, opened
// with the first run and closed with the console: whatever a typed text leaves
// behind (settings, an open transaction) never reaches the program's
// connection, and a statement can be stopped without disturbing it.
//
// A read-only operator's text runs only where the database itself refuses any
// change, whatever the text says: on SQLite a connection the engine opens
// read-only; on PostgreSQL a read-only transaction, rolled back at the end, in
// which every statement is sent on its own through the server's extended
// protocol, so the server refuses a statement that holds several, and each one
// runs only after the console has seen the transaction still open and still
// read-only. A PostgreSQL login that could lift that (a superuser, or one that
// may read or write the server's files or signal other sessions) is refused
// for read-only operators. Statements that do not begin with a reading word
// are refused first with a plain message; that check is a courtesy, not the guard.
//
// Every statement ends within timeLimitSeconds (then it fails with a message
// saying so), and no run keeps more than rowLimit rows or byteLimit bytes of
// values: a larger result stops there and says so, and the statements after it
// do not run. A full operator's open transaction outlives a statement stopped
// at those limits, with his work in it; a COMMIT that the server turns into a
// rollback (a statement of the transaction had failed) fails with a message
// saying that nothing of it was kept, and so does a COMMIT after a failed
// statement ended his transaction; a COMMIT with no transaction open says
// that it had nothing to commit.
#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>

namespace frame {

// The statements of a text as the engine reads it, split at the semicolons
// that end them; quotes, comments, PostgreSQL's dollar-quoted bodies and
// SQLite's trigger bodies are kept whole. Pieces holding only blanks or
// comments are left out. `standardStrings` as for SqlWords::setStandardStrings.
QStringList splitStatements(const QString &text, Engine engine, bool standardStrings = true);

struct SqlRun {
    bool isQuery = false;  // a statement returned rows, as the engine tells: the last one's are shown and counted
    QStringList columns;   // of the rows shown
    QList<QVariantList> rows;
    qint64 count = 0;      // rows read (query), or rows changed by all statements (command)
    bool truncated = false; // the rows stopped at SqlConsole::rowLimit or byteLimit
};

class SqlConsole {
public:
    static constexpr int rowLimit = 100000;
    static constexpr qint64 byteLimit = 64ll << 20;
    static constexpr int timeLimitSeconds = 1200;

    SqlConsole(QSqlDatabase db, bool readOnly);
    ~SqlConsole();
    SqlConsole(const SqlConsole &) = delete;
    SqlConsole &operator=(const SqlConsole &) = delete;

    // Runs the text. While a statement runs, `keepAlive` is called every few
    // hundredths of a second (a window handles its events there).
    SqlRun run(const QString &text, const std::function<void()> &keepAlive = {});
    // Stops the statement running now; run() then fails with a message saying
    // the operator stopped it. Also safe from another thread.
    void cancel();
    // Tests shorten the limit; the window states the standard one.
    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    bool readOnly() const { return m_readOnly; }

    // "SELECT", "WITH", "VALUES" and "EXPLAIN" statements (as a read-only operator may run).
    static bool onlyReads(const QString &statement, Engine engine);

    // The messages of a run that was stopped.
    static QString truncatedMessage();
    static QString transactionLostMessage();
    static QString nothingToCommitMessage();
    static QString cancelledMessage();
    static QString timedOutMessage(int seconds);

private:
    QSqlDatabase session();

    QSqlDatabase m_db;
    bool m_readOnly;
    QString m_sessionName;
    int m_timeLimit = timeLimitSeconds;
    bool m_running = false;
    // A statement that failed ended the operator's transaction on the server
    // (PostgreSQL), and no COMMIT has said so yet.
    bool m_transactionLost = false;
    std::atomic<bool> m_cancelled{false};
};

} // namespace frame
