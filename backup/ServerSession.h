#pragma once
#include "DumpCharset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct pg_conn;
struct pg_result;

namespace backup {

class BackupError;

// A session of DbKeeper's with the server, through the client library, for
// the statements it builds itself: on the server's "postgres" database to
// make, rename and drop databases, or on a restore's new database. A
// restore's statements built from a dump's names and texts go and come as
// the dump's text does (UTF-8, or the database's own bytes for a dump of
// unchecked bytes), so that a name comes back as the dump wrote it.
class ServerSession {
public:
    // Takes `conn`, an open connection, closing it at the end when `owned`.
    ServerSession(pg_conn *conn, bool owned, const QString &file = {}, const QByteArray &encoding = {});
    ~ServerSession();
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    pg_conn *connection() const { return m_conn; }
    const DumpCharset &charset() const { return m_charset; }
    // The database's encoding, as the server names it.
    QString databaseEncoding() const;

    // From here on the session reads and writes the dump's text (statements
    // of the programs' own, made before, are all UTF-8).
    void useDumpText();

    // Runs one statement; `part` names what it makes, for a text the
    // database's encoding cannot hold. Throws BackupError.
    void exec(const QString &sql, const QString &part = {}) const;
    // The same, false on failure with the server's text and SQLSTATE.
    bool tryExec(const QString &sql, QString *error = nullptr, QByteArray *state = nullptr) const;
    // Every row of a query, each value as text (null for NULL); `values` are bound.
    QList<QStringList> rows(const QString &sql, const QStringList &values = {}) const;

    // The columns of each table and view of the session's schema, by table.
    QHash<QString, QSet<QString>> tableColumns() const;

    // The error of a failed statement or copy as the clerk is shown it.
    BackupError failure(pg_result *result, const QString &part) const;

private:
    pg_result *run(const QString &sql, const QStringList &values) const;

    pg_conn *m_conn;
    bool m_owned;
    DumpCharset m_charset;
};

} // namespace backup
