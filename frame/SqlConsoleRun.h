#pragma once
// What the SQL console's two engine loops share: the operator's stop, the time
// limit, the window kept alive, and the rows kept within the console's limits.
#include "Database.h"
#include "SqlConsole.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace frame::sqlconsole {

// Why a statement was stopped by the console.
enum class Stop { None, Cancelled, TimedOut, Truncated };

class Watch {
public:
    Watch(const std::atomic<bool> &cancelled, int timeLimit, const std::function<void()> &keepAlive)
        : m_cancelled(cancelled), m_timeLimit(timeLimit), m_keepAlive(keepAlive)
    {
        m_alive.start();
    }

    // A new statement begins: its own time limit starts.
    void restart()
    {
        m_deadline = QDeadlineTimer(qint64(m_timeLimit) * 1000);
        m_stop = Stop::None;
    }
    int timeLimit() const { return m_timeLimit; }

    // Called often while a statement runs: lets the window handle its events
    // and tells whether the statement must stop now (and why, in stop()).
    bool mustStop()
    {
        if (m_keepAlive && m_alive.hasExpired(30)) {
            m_keepAlive();
            m_alive.restart();
        }
        if (m_stop == Stop::None && m_cancelled.load())
            m_stop = Stop::Cancelled;
        else if (m_stop == Stop::None && m_deadline.hasExpired())
            m_stop = Stop::TimedOut;
        return m_stop != Stop::None;
    }
    void stopForLimit() { m_stop = Stop::Truncated; }
    Stop stop() const { return m_stop; }

    // The error of a statement the console stopped on the operator's word or for time.
    DbError stoppedError(const QString &sql) const
    {
        return DbError(m_stop == Stop::Cancelled ? SqlConsole::cancelledMessage()
                                                 : SqlConsole::timedOutMessage(m_timeLimit),
                       sql);
    }

private:
    const std::atomic<bool> &m_cancelled;
    int m_timeLimit;
    const std::function<void()> &m_keepAlive;
    QElapsedTimer m_alive;
    QDeadlineTimer m_deadline;
    Stop m_stop = Stop::None;
};

// The rows a run shows: each statement that returns rows (whatever its first
// word) makes the run a query and replaces the rows before, and the rows stop
// at the console's row and byte limits.
class ShownRows {
public:
    explicit ShownRows(SqlRun &run) : m_run(run) {}

    void begin(const QStringList &columns)
    {
        m_run.isQuery = true;
        m_run.columns = columns;
        m_run.rows.clear();
        m_run.truncated = false;
        m_bytes = 0;
    }
    // False once the row does not fit: the run is truncated there.
    bool add(QVariantList row, qint64 bytes)
    {
        m_bytes += bytes;
        if (m_run.rows.size() >= SqlConsole::rowLimit || m_bytes > SqlConsole::byteLimit) {
            m_run.truncated = true;
            return false;
        }
        m_run.rows << std::move(row);
        return true;
    }
    void end() { m_run.count = m_run.rows.size(); }

private:
    SqlRun &m_run;
    qint64 m_bytes = 0;
};

// The first `count` words of a statement as the engine reads them, key words
// in capitals, comments passed over; they stop at the first word that is not
// a bare word (a quote, a bracket).
QStringList leadingWords(const QString &statement, Engine engine, int count);

// Runs the statements on the console's own session.
void runOnSqlite(const QSqlDatabase &session, const QStringList &statements, Watch &watch, SqlRun &result);
// `transactionLost` carries from one run to the next that a failed statement
// ended the full operator's transaction. `unfinished` is the whole text the
// statements were cut from when it ends inside a comment, a quote or a
// dollar-quoted body, else empty.
void runOnPostgres(const QSqlDatabase &session, const QString &unfinished, const QStringList &statements,
                   bool readOnly, Watch &watch, SqlRun &result, bool &transactionLost);

} // namespace frame::sqlconsole
