#pragma once
// The rights a backup holds on its own tables, views, sequences and the
// public schema, and the owners of its tables, given again by a restore to
// the logins the server has, from their parts (DumpRights.h): after the
// restore every login may do on each of them what it could when the backup
// was made, and nothing more.
#include "DumpText.h"
#include "ServerSession.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace backup {

class RestoreRights {
public:
    // Reads the server's logins and the public schema's rights through
    // `session` (on the database restored) and works out what the backup's
    // `schema` gives.
    RestoreRights(const ServerSession &session, const dumptext::SchemaText &schema);

    // Throws BackupError in the clerk's words, before anything changes, when
    // the public schema's rights must change and the login may not change them.
    void requireGivable(const QString &database) const;

    // The statements that give the copied tables, views and sequences (in
    // the schema `work`) their owners and rights as the backup holds them;
    // reads what the server gave them when they were made.
    QStringList objectStatements(const ServerSession &session, const QString &work);

    // The statements that give the public schema the rights the backup holds.
    QStringList schemaStatements() const { return m_schemaStatements; }

    // For the clerk: logins the backup names that the server lacks, and
    // tables that could not be given back to their owner.
    QStringList notes() const;

private:
    // Leaves out the logins the server lacks, noting them.
    void keepKnown(dumptext::Acl &acl);

    const dumptext::SchemaText &m_schema;
    int m_version;
    QString m_login;
    bool m_schemaOwned = false;         // whether the login may change the public schema's rights
    QHash<QString, bool> m_roles;       // every login of the server: whether this one may make it an owner
    QStringList m_schemaStatements;
    QSet<QString> m_missing;            // logins the backup names that the server lacks
    QHash<QString, QStringList> m_kept; // tables whose owner could not be given back, by that owner
};

} // namespace backup
