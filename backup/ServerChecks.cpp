/*
 * Runs the checks a restore makes against the server before it changes anything, and cleans up
 * what earlier restores left, all through ServerSession::rows and tryExec. requireNotInUse counts
 * the other sessions and prepared transactions on the database, and requireMayReplaceTables checks
 * the login's CREATE rights and who owns the relations it would replace. replacedRelations is the
 * catalog condition shared by those checks. restoreWorkName makes the working names, and
 * dropLeftoverDatabases relies on their prefix and seconds stamp to find leftovers and judge their
 * age.
 */
#include "ServerChecks.h"
#include "BackupError.h"

#include "frame/Database.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace backup {

namespace {

// The LIKE pattern in dropLeftoverDatabases spells this prefix again with escaped underscores, so
// a change here must be made there too.
const QString workPrefix = QStringLiteral("dbkeeper_restore_");

BackupError inUse(const QString &database)
{
    return BackupError(QString("数据恢复失败：数据库 %1 正被其他程序使用，不能恢复。\n"
                               "请先在各台电脑上退出连接这个数据库的程序（学籍、成绩、考评、排课、教师档案管理等），"
                               "再恢复数据。")
                           .arg(database));
}

} // namespace

QString restoreWorkName()
{
    // The result is the prefix, the current seconds in decimal, an underscore, and a random 64-bit
    // value in hex, such as prefix + "1234_9f3a". dropLeftoverDatabases reads the decimal part
    // back as the name's age.
    return workPrefix + QString::number(QDateTime::currentSecsSinceEpoch()) + u'_'
           + QString::number(QRandomGenerator::global()->generate64(), 16);
}

void requireNotInUse(const ServerSession &session, const QString &database, const QList<int> &ownPids)
{
    // Pid 0 is always in the list, so with no ownPids the bound array is "{0}", and pids 41 and 57
    // give "{0,41,57}".
    QStringList own{QStringLiteral("0")};
    for (const int pid : ownPids)
        own << QString::number(pid);
    // An ordinary login sees the sessions of other logins without their kind,
    // but with their login; the server's own upkeep belongs to none.
    const QStringList counts = session
                                   .rows("SELECT (SELECT pg_catalog.count(*) FROM pg_catalog.pg_stat_activity "
                                         "WHERE datname = $1 AND pid <> pg_catalog.pg_backend_pid() "
                                         "AND pid <> ALL ($2::pg_catalog.int4[]) "
                                         "AND backend_type IS DISTINCT FROM 'autovacuum worker' "
                                         "AND NOT (backend_type IS NULL AND usesysid IS NULL)), "
                                         "(SELECT pg_catalog.count(*) FROM pg_catalog.pg_prepared_xacts WHERE database = $1)",
                                         {database, u'{' + own.join(u',') + u'}'})
                                   .value(0);
    // The query returns one row: column 0 counts the other sessions and column 1 counts the
    // prepared transactions, and each is tested in that order.
    if (counts.value(0).toLongLong() > 0)
        throw inUse(database);
    if (counts.value(1).toLongLong() > 0)
        throw BackupError(QString("数据恢复失败：数据库 %1 中有一个已准备提交而尚未完成的事务（两阶段提交），"
                                  "它占用着数据库中的数据表，不能恢复。\n"
                                  "请数据库服务器的管理员先提交或回滚它（COMMIT PREPARED 或 ROLLBACK PREPARED），"
                                  "再恢复数据。")
                              .arg(database));
}

// The kinds are ordinary, partitioned, view, materialized view, sequence and foreign table. An
// auto, internal or extension dependency in pg_depend excludes the relation.
QString replacedRelations()
{
    // A sequence that numbers a column, and a part of a partitioned table,
    // go with their table; what an extension installed stays with it.
    return QStringLiteral(
        "c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') AND NOT c.relispartition AND NOT EXISTS (SELECT 1 "
        "FROM pg_catalog.pg_depend d WHERE d.classid = 'pg_catalog.pg_class'::pg_catalog.regclass "
        "AND d.objid = c.oid AND d.deptype IN ('a', 'i', 'e'))");
}

void requireMayReplaceTables(const ServerSession &session, const QString &database)
{
    // Returns one row of the login followed by two booleans, which come back as the text "t" or
    // "f".
    const QStringList may = session
                                .rows("SELECT current_user, pg_catalog.has_database_privilege(current_database(), 'CREATE'), "
                                      "pg_catalog.has_schema_privilege('public', 'CREATE')")
                                .value(0);
    const QString login = may.value(0);
    const auto askFor = [&](const QString &what) {
        return BackupError(QString("数据恢复失败：登录名 %1 %2，不能恢复数据库 %3。\n"
                                   "请用这个数据库的所有者的登录名恢复数据，或请数据库服务器的管理员给登录名 %1 这个权限。")
                               .arg(login, what, database));
    };
    if (may.value(1) != u"t")
        throw askFor("没有在这个数据库中建立模式的权限（CREATE）");
    if (may.value(2) != u"t")
        throw askFor("没有在 public 模式中建立数据表的权限（CREATE）");
    // pg_has_role with USAGE is false when the login neither is nor inherits the owner. Only the
    // first such relation by name is reported, even when several exist.
    const QList<QStringList> others = session.rows(
        "SELECT c.relname, pg_catalog.pg_get_userbyid(c.relowner) FROM pg_catalog.pg_class c "
        "WHERE c.relnamespace = 'public'::pg_catalog.regnamespace AND " + replacedRelations()
        + " AND NOT pg_catalog.pg_has_role(c.relowner, 'USAGE') ORDER BY 1");
    if (!others.isEmpty())
        throw BackupError(QString("数据恢复失败：数据库 %1 中的 %2 属于登录名 %3，登录名 %4 不能替换它，不能恢复。\n"
                                  "请用登录名 %3 或数据库服务器管理员的登录名恢复数据，"
                                  "或请管理员把它交给登录名 %4（ALTER ... OWNER TO）。")
                              .arg(database, others[0].value(0), others[0].value(1), login));
}

void dropLeftoverDatabases(const ServerSession &session)
{
    QStringList names;
    // When the listing fails, the cleanup is skipped without an error, so a restore never fails
    // because of it.
    try {
        for (const QStringList &row :
             session.rows("SELECT datname FROM pg_catalog.pg_database WHERE datname LIKE $1 "
                          "AND pg_catalog.pg_has_role(datdba, 'USAGE')",
                          {"dbkeeper\\_restore\\_%"}))
            names << row.value(0);
    } catch (const BackupError &) {
        return;
    }
    static const QRegularExpression stamped("^" + workPrefix + R"((\d+)_)");
    // A name stamped within the last 600 seconds is kept. For example, with the time now at 2000,
    // stamp 1500 is kept and stamp 1000 is dropped.
    const qint64 recent = QDateTime::currentSecsSinceEpoch() - 600;
    for (const QString &name : names) {
        const QRegularExpressionMatch m = stamped.match(name);
        // A name that has the prefix but no digits-and-underscore stamp is dropped, whatever its
        // age.
        if (!name.startsWith(workPrefix) || (m.hasMatch() && m.captured(1).toLongLong() > recent))
            continue;
        // tryExec swallows each failure, so a leftover still in use does not stop the others from
        // being dropped.
        session.tryExec("DROP DATABASE IF EXISTS " + frame::quoteName(name));
    }
}

} // namespace backup
