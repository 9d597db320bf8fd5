#pragma once
#include "DumpFile.h"
#include "DumpText.h"
#include "Progress.h"
#include "RestoreRights.h"
#include "ServerSession.h"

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
    // `server` gives host, port, login and password; its database name is not
    // used. `programsEmbedded` tells whether this computer's programs use
    // the embedded database (for what a clerk who chose a backup of it is told).
    explicit PostgresBackup(frame::ConnectionSettings server, bool programsEmbedded = false);

    // Dumps `database` into the file `target`, through a temporary file beside it
    // that replaces `target` only once the dump is complete.
    void backup(const QString &database, const QString &target, const Progress &progress = {}) const;

    // Checks `file` and restores it into `database`: a copy of its tables is
    // made beside those in use, which it replaces once whole, in one
    // transaction; a database not there yet is made. A backup file is data:
    // the copy gets its tables as the programs make them (plain tables for
    // an exam's ranking tables; a table whose name the programs never read
    // with its types, constant defaults and keys), only the rows of the file,
    // and the owners and rights it holds on them; no statement text from the
    // file is run. The database's own set-up (its rights, settings, comment,
    // place) stays as it is. New databases left by an earlier restore that
    // was killed are dropped first. When anything fails, the server is left
    // as it was. Returns notes for the operator (logins the file names that
    // the server lacks), usually none.
    QStringList restore(const QString &file, const QString &database, const Progress &progress = {}) const;

    // The newest installed copy of a PostgreSQL client program, or empty.
    static QString findTool(const QString &name);

private:
    QStringList connectionArguments() const;
    // Throws BackupError unless the dump holds the suite's marker tables, its
    // tables of the programs' names with all their columns, and nothing the
    // suite never writes (functions, triggers, extensions, check constraints,
    // computed defaults, ...); its texts read by the server of `converter`.
    // Returns what its definitions hold.
    dumptext::SchemaText checkedDefinitions(DumpFile &dump, const ServerSession &session, const Progress &progress) const;
    // Makes the tables of the backup beside those of `database` (the
    // session's) with its rows, owners and rights, and puts them in their place.
    void fill(ServerSession &session, const QString &database, const DumpFile &dump,
              const dumptext::SchemaText &schema, RestoreRights &rights, const Progress &progress) const;
    // Runs the statements that build keys and indexes over the rows copied,
    // and give owners and rights, each of `weights` (in the same order) in
    // the work, telling `progress` how far they have got. Returns the
    // server's process of the session that followed a long one, 0 if none did.
    int keysAndIndexes(ServerSession &session, const QString &database, const QStringList &statements,
                        const QList<double> &weights, const QString &part, const Progress &progress) const;
    // The restore into a database the server does not have yet.
    QStringList restoreNew(DumpFile &dump, const QString &database, const Progress &progress) const;

    frame::ConnectionSettings m_server;
    bool m_programsEmbedded;
};

} // namespace backup
