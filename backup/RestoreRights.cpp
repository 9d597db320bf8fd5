#include "RestoreRights.h"
#include "BackupError.h"

#include "frame/Database.h"

#include <algorithm>

namespace backup {

namespace {

using dumptext::Acl;
using dumptext::RightsObject;
using dumptext::RightsText;

// One right of an object as the server lists them (aclexplode, as `a`): the
// login (NULL for PUBLIC), the privilege, and whether it may be passed on.
const QString grantColumns = QStringLiteral(
    "CASE WHEN a.grantee = 0 THEN NULL ELSE pg_catalog.pg_get_userbyid(a.grantee) END, a.privilege_type, "
    "a.is_grantable::text");

// Such a right of a row, from its column `at` on, into what each login may do.
void addEntry(Acl &acl, const QStringList &row, qsizetype at)
{
    if (row.value(at + 1).isNull())
        return;
    acl[row.value(at)][row.value(at + 1)] = row.value(at + 2) == u"true";
}

// What the owner of an object of `kind` may do on it until told otherwise.
Acl ownersDefault(const QString &owner, char kind, int version)
{
    Acl acl;
    for (const QString &p : dumptext::privilegesOf(kind, version))
        acl[owner][p] = false;
    return acl;
}

// What a login may do once another takes its place as owner: the server
// moves the old owner's rights to the new one.
Acl withOwner(Acl acl, const QString &from, const QString &to)
{
    if (from == to || !acl.contains(from))
        return acl;
    const QMap<QString, bool> had = acl.take(from);
    QMap<QString, bool> &has = acl[to];
    for (auto it = had.begin(); it != had.end(); ++it)
        has[it.key()] = has.value(it.key()) || it.value();
    return acl;
}

QString objectKeyword(const QString &relkind)
{
    return relkind == u"v" ? QStringLiteral("VIEW") : relkind == u"S" ? QStringLiteral("SEQUENCE") : QStringLiteral("TABLE");
}

} // namespace

RestoreRights::RestoreRights(const ServerSession &session, const dumptext::SchemaText &schema)
    : m_schema(schema), m_version(session.serverVersion())
{
    // Who may be made an owner: a login of which this one is a member (from
    // 16 on, one it may also act as).
    const QString may = m_version >= 160000 ? QStringLiteral("SET") : QStringLiteral("MEMBER");
    for (const QStringList &row :
         session.rows("SELECT rolname, pg_catalog.pg_has_role(oid, '" + may + "')::text FROM pg_catalog.pg_roles"))
        m_roles.insert(row.value(0), row.value(1) == u"true");
    const QStringList public_ = session
                                    .rows("SELECT current_user, pg_catalog.pg_has_role(nspowner, 'USAGE')::text "
                                          "FROM pg_catalog.pg_namespace WHERE nspname = 'public'")
                                    .value(0);
    m_login = public_.value(0);
    m_schemaOwned = public_.value(1) == u"true";

    // The public schema as the server made it ('i'), and as it is now ('n').
    Acl initial, now;
    const QString ofPublic = " FROM pg_catalog.pg_namespace n, pg_catalog.aclexplode(COALESCE(%1, "
                             "pg_catalog.acldefault('n', n.nspowner))) a WHERE n.nspname = 'public'";
    for (const QStringList &row : session.rows(
             "SELECT 'i', " + grantColumns
             + ofPublic.arg("(SELECT i.initprivs FROM pg_catalog.pg_init_privs i WHERE i.objoid = n.oid "
                            "AND i.classoid = 'pg_catalog.pg_namespace'::pg_catalog.regclass AND i.objsubid = 0)")
             + " UNION ALL SELECT 'n', " + grantColumns + ofPublic.arg("n.nspacl")))
        addEntry(row.value(0) == u"i" ? initial : now, row, 1);
    Acl wanted = initial;
    for (const RightsText &r : schema.rights)
        if (r.object == RightsObject::Schema)
            dumptext::applyRights(wanted, r, 'n', {}, m_version);
    keepKnown(wanted);
    m_schemaStatements = dumptext::rightsStatements(QStringLiteral("SCHEMA public"), now, wanted);
}

void RestoreRights::keepKnown(Acl &acl)
{
    for (const QString &grantee : acl.keys())
        if (!grantee.isNull() && !m_roles.contains(grantee)) {
            m_missing.insert(grantee);
            acl.remove(grantee);
        }
}

void RestoreRights::requireGivable(const QString &database) const
{
    if (m_schemaStatements.isEmpty() || m_schemaOwned)
        return;
    throw BackupError(QString("数据恢复失败：备份中各登录名在数据库 %1 的 public 模式上的权限与现在不同，"
                              "登录名 %2 不是这个模式的所有者，不能把它们恢复成备份时的样子。\n"
                              "请用这个数据库的所有者的登录名恢复数据，或请数据库服务器的管理员恢复。")
                          .arg(database, m_login));
}

QStringList RestoreRights::objectStatements(const ServerSession &session, const QString &work)
{
    // What the server gave each copied table, view and sequence when it was
    // made (the owner's rights, and any the login's default rights add).
    struct Made {
        QString kind, owner;
        Acl now;
    };
    QHash<QString, Made> made;
    for (const QStringList &row : session.rows(
             "SELECT c.relname, c.relkind::text, pg_catalog.pg_get_userbyid(c.relowner), " + grantColumns
                 + " FROM pg_catalog.pg_class c LEFT JOIN LATERAL pg_catalog.aclexplode(COALESCE(c.relacl, "
             "pg_catalog.acldefault(CASE WHEN c.relkind = 'S' THEN 's'::\"char\" ELSE 'r'::\"char\" END, c.relowner))) a "
             "ON true WHERE c.relnamespace = $1::pg_catalog.regnamespace AND c.relkind IN ('r', 'p', 'v', 'S')",
             {frame::quoteName(work)})) {
        Made &m = made[row.value(0)];
        m.kind = row.value(1);
        m.owner = row.value(2);
        addEntry(m.now, row, 3);
    }
    // Each sequence that numbers a column, by its table and column.
    QHash<std::pair<QString, QString>, QString> sequenceOf;
    for (const QStringList &row : session.rows(
             "SELECT s.relname, t.relname, a.attname FROM pg_catalog.pg_depend d "
             "JOIN pg_catalog.pg_class s ON s.oid = d.objid JOIN pg_catalog.pg_class t ON t.oid = d.refobjid "
             "JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid "
             "WHERE d.classid = 'pg_catalog.pg_class'::pg_catalog.regclass "
             "AND d.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass AND d.deptype IN ('a', 'i') "
             "AND s.relkind = 'S' AND s.relnamespace = $1::pg_catalog.regnamespace",
             {frame::quoteName(work)}))
        sequenceOf.insert({row.value(1), row.value(2)}, row.value(0));

    // The columns each copied table has: a right on another is none of the copy's.
    const QHash<QString, QSet<QString>> columnsOf = session.tableColumns();
    QHash<QString, QString> ownerOf; // in the backup, of its tables and views
    for (const dumptext::OwnerText &o : m_schema.owners)
        if (o.object == RightsObject::Table)
            ownerOf.insert(o.name, o.owner);
    const auto object = [&](const QString &name, const QString &kind) {
        return objectKeyword(kind) + u' ' + frame::quoteName(work) + u'.' + frame::quoteName(name);
    };

    QStringList out;
    QSet<QString> newOwners;
    QHash<QString, QString> finalOwner; // of each table given back, for its sequences
    QStringList names;
    for (const dumptext::TableText &t : m_schema.tables)
        names << t.name;
    names += m_schema.views;
    for (const QString &name : std::as_const(names)) {
        const auto found = made.constFind(name);
        if (found == made.constEnd() || found->kind == u"S")
            continue;
        const QString was = ownerOf.value(name, found->owner);
        QString owner = found->owner;
        Acl now = found->now;
        if (was != owner && m_roles.contains(was)) {
            if (m_roles.value(was)) {
                newOwners.insert(was);
                out << "ALTER " + object(name, found->kind) + " OWNER TO " + frame::quoteName(was);
                now = withOwner(now, owner, was);
                owner = was;
            } else {
                m_kept[was] << name;
            }
        }
        finalOwner.insert(name, owner);
        Acl wanted = ownersDefault(was, 'r', m_version);
        QSet<QString> columns;
        for (const RightsText &r : m_schema.rights)
            if (r.object == RightsObject::Table && r.name == name) {
                dumptext::applyRights(wanted, r, 'r', {}, m_version);
                for (const RightsText::Privilege &p : r.privileges)
                    if (!p.column.isNull() && columnsOf.value(name).contains(p.column))
                        columns.insert(p.column);
            }
        // An owner the table could not be given back to keeps what it
        // could do; the login that owns it now keeps an owner's rights.
        if (was != owner && !wanted.contains(owner))
            wanted.insert(owner, ownersDefault(owner, 'r', m_version).value(owner));
        keepKnown(wanted);
        // GRANT on a view is written as on a table.
        const QString target = "TABLE " + frame::quoteName(work) + u'.' + frame::quoteName(name);
        out += dumptext::rightsStatements(target, now, wanted);
        QStringList sorted(columns.begin(), columns.end());
        std::sort(sorted.begin(), sorted.end());
        for (const QString &column : std::as_const(sorted)) {
            Acl ofColumn;
            for (const RightsText &r : m_schema.rights)
                if (r.object == RightsObject::Table && r.name == name)
                    dumptext::applyRights(ofColumn, r, 'c', column, m_version);
            keepKnown(ofColumn);
            out += dumptext::rightsStatements(target, {}, ofColumn, column);
        }
    }
    // The sequences numbering the backup's columns go with their tables'
    // owners; their rights are those the backup gives the sequence of that
    // column.
    for (auto it = m_schema.sequences.begin(); it != m_schema.sequences.end(); ++it) {
        const QString sequence = sequenceOf.value(*it);
        const auto found = made.constFind(sequence);
        if (sequence.isEmpty() || found == made.constEnd())
            continue;
        const QString was = ownerOf.value(it->first, found->owner);
        const QString owner = finalOwner.value(it->first, found->owner);
        Acl wanted = ownersDefault(was, 's', m_version);
        for (const RightsText &r : m_schema.rights)
            if (r.object == RightsObject::Sequence && r.name == it.key())
                dumptext::applyRights(wanted, r, 's', {}, m_version);
        if (was != owner && !wanted.contains(owner))
            wanted.insert(owner, ownersDefault(owner, 's', m_version).value(owner));
        keepKnown(wanted);
        out += dumptext::rightsStatements(object(sequence, found->kind), withOwner(found->now, found->owner, owner), wanted);
    }
    // An owner must be let make objects in the schema its tables are in (the
    // copy's own, gone at the end; in the public schema they had it already).
    QStringList owners(newOwners.begin(), newOwners.end());
    std::sort(owners.begin(), owners.end());
    for (const QString &owner : std::as_const(owners))
        out.prepend("GRANT USAGE, CREATE ON SCHEMA " + frame::quoteName(work) + " TO " + frame::quoteName(owner));
    return out;
}

QStringList RestoreRights::notes() const
{
    QStringList out;
    if (!m_missing.isEmpty()) {
        QStringList missing(m_missing.begin(), m_missing.end());
        std::sort(missing.begin(), missing.end());
        out << QString("备份文件中的登录名 %1 在数据库服务器上没有，没有恢复给它们的权限。").arg(missing.join(u'、'));
    }
    QStringList owners = m_kept.keys();
    std::sort(owners.begin(), owners.end());
    for (const QString &owner : std::as_const(owners))
        out << QString("数据表 %1 在备份中属于登录名 %2；登录名 %3 不能把数据表交给 %2，恢复后这些数据表属于 %3，"
                       "%2 仍可像备份时一样使用它们。")
                   .arg(m_kept.value(owner).join(u'、'), owner, m_login);
    return out;
}

} // namespace backup
