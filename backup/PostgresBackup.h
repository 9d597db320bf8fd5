#pragma once
#include "Progress.h"

#include "frame/ConnectionSettings.h"

#include <QString>
#include <QStringList>

namespace backup {

// Backup and restore of a database on a PostgreSQL server with the server's own
// tools, pg_dump and pg_restore in their custom format. The tools are started
// with an argument list; the password reaches them only through their
// environment, never on a command line.
class PostgresBackup {
public:
    // `server` gives host, port, login and password; its database name is not used.
    explicit PostgresBackup(frame::ConnectionSettings server);

    // Dumps `database` into the file `target`, through a temporary file beside it
    // that replaces `target` only once the dump is complete.
    void backup(const QString &database, const QString &target, const Progress &progress = {}) const;

    // Throws BackupError unless `file` is a dump in the custom format holding the
    // suite's marker tables and nothing the suite never writes (functions,
    // triggers, extensions, check constraints, ...), which a restore would run.
    void checkSuiteDump(const QString &file, const Progress &progress = {}) const;

    // Checks `file`, restores it (without its owners and grants) into a new
    // database and only then puts that in the place of `database` (which need
    // not exist). New databases left by an earlier restore that was killed are
    // dropped first. When anything fails, the
    // server is left as it was. Returns notes for the operator (a leftover copy
    // that could not be dropped), usually none.
    QStringList restore(const QString &file, const QString &database, const Progress &progress = {}) const;

    // The newest installed copy of a PostgreSQL client program, or empty.
    static QString findTool(const QString &name);

private:
    QStringList connectionArguments() const;

    frame::ConnectionSettings m_server;
};

} // namespace backup
