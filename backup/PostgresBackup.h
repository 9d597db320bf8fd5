#pragma once
#include "DumpFile.h"
#include "DumpText.h"
#include "Progress.h"

#include "frame/ConnectionSettings.h"

#include <QString>
#include <QStringList>

struct pg_conn;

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

    // Checks `file` and restores it into a new database, which only then takes
    // the place of `database` (which need not exist). A backup file is data:
    // the new database gets its tables as the programs make them (plain tables
    // for an exam's ranking tables; a table whose name the programs never read
    // with its types, constant defaults and keys) and only the rows of the
    // file; no statement text from the file is run. New databases left by
    // an earlier restore that was killed are dropped first. When anything
    // fails, the server is left as it was. Returns notes for the operator (a
    // leftover copy that could not be dropped), usually none.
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
    dumptext::SchemaText checkedDefinitions(DumpFile &dump, pg_conn *converter, const Progress &progress) const;
    // Makes the tables in the new database and loads the file's rows.
    void fill(const QString &database, const DumpFile &dump, const dumptext::SchemaText &schema,
              const Progress &progress) const;

    frame::ConnectionSettings m_server;
};

} // namespace backup
