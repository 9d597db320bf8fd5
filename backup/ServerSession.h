#pragma once
#include "DumpCharset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QByteArrayView>
#include <QStringList>

#include <functional>

struct pg_conn;
struct pg_result;

namespace backup {

class BackupError;

// A session of DbKeeper's with the server, through the client library, for
// the statements it builds itself. A restore's statements built from a
// dump's names and texts go and come as the dump's text does (UTF-8, or the
// database's own bytes where they are kept unchecked), so that a name comes
// back as the dump wrote it.
class ServerSession {
public:
    // Takes `conn`, an open connection, closing it at the end when `owned`.
    ServerSession(pg_conn *conn, bool owned);
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    pg_conn *connection() const { return m_conn; }
    const DumpCharset &charset() const { return m_charset; }
    // The database's encoding, as the server names it.
    QString databaseEncoding() const;
    // Whether the database keeps its texts unchecked (SQL_ASCII).
    bool keepsBytes() const { return databaseEncoding() == u"SQL_ASCII"; }
    // As the server numbers its version (150004 for 15.4).
    int serverVersion() const;
    // The server's process serving this session.
    int backendPid() const;

    // From here on the session reads and writes the text of the dump `file`,
    // written in `encoding` (statements of the programs' own, made before,
    // are all UTF-8); into a database that keeps its texts unchecked, its
    // bytes as they are.
    void useDumpText(const QString &file, const QByteArray &encoding);

    // Runs one statement; `part` names what it makes, for a text the
    // database's encoding cannot hold. Throws BackupError.
    void exec(const QString &sql, const QString &part = {}) const;
    // The same, false on failure with the clerk's text and the SQLSTATE.
    bool tryExec(const QString &sql, QString *error = nullptr, QByteArray *state = nullptr) const;
    // Runs statements in order, each one statement of its own, sent
    // together and answered together so that many cost one wait for the
    // server; `done` is told how many have run. Stops at the first that
    // fails, which is thrown (as exec throws it, with `part`).
    void execAll(const QStringList &statements, const QString &part = {},
                 const std::function<void(qsizetype done)> &done = {}) const;
    // Every row of a query, each value as text (null for NULL); `values` are bound.
    QList<QStringList> rows(const QString &sql, const QStringList &values = {}) const;

    // The columns of each table and view of the session's schema, by table.
    QHash<QString, QSet<QString>> tableColumns() const;

    // The error of a failed statement or copy as the clerk is shown it.
    BackupError failure(pg_result *result, const QString &part) const;

    // What is done every tenth of a second while the session waits for the
    // server, whatever the server does (a long statement, a lock it waits
    // for, a slow network): the window is told the run goes on.
    void setWaiting(std::function<void()> waiting) { m_waiting = std::move(waiting); }

    // The rows of a COPY ... FROM STDIN under way: `bytes` sent on, then the
    // end of the copy, whose result is returned (null when the connection
    // failed). Throw BackupError when the connection fails.
    void putCopyData(QByteArrayView bytes) const;
    pg_result *endCopy(const char *failed = nullptr) const;
    // The next result of the statements sent, or null when there is none.
    pg_result *nextResult() const;
    // Sends one statement and returns its first result (a COPY's readiness
    // for rows, a failure), the session still sending or reading the rest.
    pg_result *start(const QString &sql, const QStringList &values = {}) const;

private:
    pg_result *run(const QString &sql, const QStringList &values) const;
    bool send(const QString &sql, const QStringList &values) const;
    // Sends what the client library holds, and waits until the answer can be
    // read without waiting; false when the connection fails.
    bool flush() const;
    bool awaitInput() const;

    pg_conn *m_conn;
    bool m_owned;
    DumpCharset m_charset;
    std::function<void()> m_waiting;
};

// A failure as the clerk reads it: the server's words without their code or
// the place in its source; where the server's words cannot be read (a
// database whose language turns them into question marks), what the code
// `state` says, in the clerk's words.
QString clerkServerText(const QString &said, const QByteArray &state);

} // namespace backup
