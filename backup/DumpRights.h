#pragma once
// The rights a dump gives on its own tables, sequences and the public schema
// (GRANT and REVOKE as pg_dump writes them after the definitions) and the
// owners it names, read into their parts. A restore gives them again from
// those parts, to logins by name; no statement text of the dump is run.
#include "DumpStatement.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace backup::dumptext {

enum class RightsObject { Table, Sequence, Schema };

// "GRANT <privileges> ON TABLE|SEQUENCE public.<name> TO <logins> [WITH GRANT
// OPTION]", "REVOKE [GRANT OPTION FOR] <privileges> ON ... FROM <logins>", or
// the same ON SCHEMA public. A view's rights are written ON TABLE.
struct RightsText {
    RightsObject object = RightsObject::Table;
    QString name; // of the table or sequence; "public" for the schema
    bool grant = true;
    bool grantOption = false; // WITH GRANT OPTION, or REVOKE GRANT OPTION FOR
    struct Privilege {
        QString name;   // in capitals: SELECT, UPDATE, ... or ALL
        QString column; // of a column's privilege; null for the whole object
    };
    QList<Privilege> privileges;
    QStringList grantees; // login names; a null one for PUBLIC, every login
    QString written;      // as the dump has it, for messages
};

// "ALTER TABLE|SEQUENCE|VIEW public.<name> OWNER TO <login>".
struct OwnerText {
    RightsObject object = RightsObject::Table;
    QString name;
    QString owner;
};

// Reads a GRANT or REVOKE; nothing when the statement is neither. Throws
// BackupError naming `file` for one whose words are others than these.
std::optional<RightsText> readRights(const QString &file, const Statement &s);

// Reads "ALTER ... OWNER TO"; nothing when the statement is another. The
// public schema's owner ("ALTER SCHEMA public OWNER TO") is the database's
// own and reads as an owner of nothing.
std::optional<OwnerText> readOwner(const Words &w);

// What the logins may do on one object (or one column): for each login (a
// null name for PUBLIC) its privileges and whether it may give each on.
using Acl = QMap<QString, QMap<QString, bool>>;

// The privileges of an object of `kind` ('r' a table or view, 'c' a column,
// 's' a sequence, 'n' a schema) on a server of `serverVersion`, as the
// server names them.
QStringList privilegesOf(char kind, int serverVersion);

// Gives `acl` (of an object of `kind`) what `rights` grants or takes away,
// the privileges of a column (`column` given) or of the whole object (null).
// Privileges the server does not have are left out.
void applyRights(Acl &acl, const RightsText &rights, char kind, const QString &column, int serverVersion);

// The GRANT and REVOKE statements that turn what `now` allows on `object`
// (as SQL: "TABLE public.\"t\"", "SCHEMA public") into what `wanted` allows;
// for a column's rights, `column` names it.
QStringList rightsStatements(const QString &object, const Acl &now, const Acl &wanted, const QString &column = {});

} // namespace backup::dumptext
