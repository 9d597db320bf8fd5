#pragma once
#include "DumpCharset.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct pg_conn;
struct pg_result;

namespace backup {

class BackupError;

// The session of a restore in its new database, for the statements it
// builds from a dump's names and texts and for reading names back: they go
// and come as the dump's text does (UTF-8, or the database's own bytes for a
// dump of unchecked bytes), so that a name comes back as the dump wrote it.
class RestoreSession {
public:
    // `db` is the restore's open connection; `file` and `encoding` the dump's.
    RestoreSession(const QSqlDatabase &db, const QString &file, const QByteArray &encoding);

    pg_conn *connection() const { return m_conn; }
    const DumpCharset &charset() const { return m_charset; }
    // The new database's encoding, as the server names it.
    QString databaseEncoding() const;

    // From here on the session reads and writes the dump's text (the
    // programs' own statements, made before, are all UTF-8).
    void useDumpText();

    // Runs one statement; `part` names what it makes, for a text the
    // database's encoding cannot hold. Throws BackupError.
    void exec(const QString &sql, const QString &part = {}) const;
    // Every row of a query, each value as text; `values` are bound.
    QList<QStringList> rows(const QString &sql, const QStringList &values = {}) const;

    // The error of a failed statement or copy as the clerk is shown it.
    BackupError failure(pg_result *result, const QString &part) const;

private:
    pg_result *run(const QString &sql, const QStringList &values) const;

    QString m_file;
    pg_conn *m_conn;
    DumpCharset m_charset;
};

} // namespace backup
