#include "PostgresBackup.h"
#include "BackupError.h"
#include "BackupNames.h"
#include "BackupFiles.h"
#include "DumpCharset.h"
#include "DumpExpression.h"
#include "DumpFile.h"
#include "DumpRows.h"
#include "DumpText.h"
#include "KeeperSession.h"
#include "ClientTool.h"
#include "ServerLogin.h"
#include "ServerSession.h"
#include "SuiteTables.h"

#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/ServerOptions.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace backup {

namespace {

const QString fillConnectionName = QStringLiteral("dbkeeper_fill");

const QString restorePrefix = QStringLiteral("dbkeeper_restore_");

QString randomSuffix() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

// The new database of a restore is named with the time it was made.
QString freshDatabaseName()
{
    return restorePrefix + QString::number(QDateTime::currentSecsSinceEpoch()) + "_" + randomSuffix();
}

// A restore that was killed half-way left its new database behind; the next
// run removes those of this login. One in use by a restore running now cannot
// be dropped, and one made in the last minutes is left alone: its restore may
// not have connected yet.
void dropLeftovers(const ServerSession &admin)
{
    QStringList names;
    try {
        for (const QStringList &row : admin.rows("SELECT datname FROM pg_database WHERE datname LIKE $1 AND datdba = "
                                                 "(SELECT oid FROM pg_roles WHERE rolname = current_user)",
                                                 {restorePrefix + "%"}))
            names << row.value(0);
    } catch (const BackupError &) {
        return;
    }
    static const QRegularExpression stamped("^" + restorePrefix + R"((\d+)_)");
    const qint64 recent = QDateTime::currentSecsSinceEpoch() - 600;
    for (const QString &name : names) {
        const QRegularExpressionMatch m = stamped.match(name);
        if (!name.startsWith(restorePrefix) || (m.hasMatch() && m.captured(1).toLongLong() > recent))
            continue;
        admin.tryExec("DROP DATABASE IF EXISTS " + frame::quoteName(name));
    }
}

BackupError inUse(const QString &database)
{
    return BackupError(QString("数据恢复失败：数据库 %1 正被其他程序使用，不能恢复。\n"
                               "请先在各台电脑上退出连接这个数据库的程序（学籍、成绩、考评、排课、教师档案管理等），"
                               "再恢复数据。")
                           .arg(database));
}

// Every client's session on the database counts, whatever its login. An
// ordinary login sees another login's sessions without their kind (NULL),
// but with the login they belong to; the server's own workers on a database
// (autovacuum) belong to none.
void requireNotInUse(const ServerSession &admin, const QString &database)
{
    const QList<QStringList> sessions =
        admin.rows("SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid() "
                   "AND (backend_type = 'client backend' OR (backend_type IS NULL AND usesysid IS NOT NULL))",
                   {database});
    if (sessions.value(0).value(0).toLongLong() > 0)
        throw inUse(database);
}

} // namespace

PostgresBackup::PostgresBackup(frame::ConnectionSettings server) : m_server(std::move(server)) {}

QString PostgresBackup::findTool(const QString &name)
{
    // The newest client of the versioned installs reads dumps of every older server.
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : versions) {
        const QFileInfo tool(QString("/usr/lib/postgresql/%1/bin/%2").arg(version, name));
        if (tool.isExecutable())
            return tool.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

namespace {

// The database pg_dump reads, as a connection text that also gives the
// session's options: the clerk's (environment, service file), then the
// suite's, so that the texts of a dump are written as the restore reads them
// best whatever the login's setting.
QString dumpedDatabase(const QString &database)
{
    return frame::connectionParameter("dbname", database) + u' '
           + frame::connectionParameter("options", frame::serverOptions(keeperSessionSettings()));
}

} // namespace

QStringList PostgresBackup::connectionArguments() const
{
    return {"--host=" + m_server.host(), "--port=" + QString::number(m_server.port()),
            "--username=" + m_server.userId, "--no-password"};
}

void PostgresBackup::backup(const QString &database, const QString &target, const Progress &progress) const
{
    requireValidDatabaseName(database);
    const QString encoding = requireServerLogin(m_server, database, "数据备份失败：", progress)->databaseEncoding();
    StagedFile staged(target);
    progress.stage(Stage::BackingUp);
    // In UTF-8 whatever the clerk's environment or login sets as the client's
    // encoding, so that the file reads the same on any desktop; but a
    // database that keeps its texts unchecked (SQL_ASCII, where old clients
    // wrote GBK) as its own bytes, which are no UTF-8 and come back as they are.
    const QString written = encoding == u"SQL_ASCII" ? encoding : QStringLiteral("UTF8");
    const ToolRun run = runTool("pg_dump",
                                connectionArguments()
                                    << "--format=custom" << "--encoding=" + written << "--file=" + staged.path()
                                    << "--dbname=" + dumpedDatabase(database),
                                m_server.password, progress, -1, [&] { return QFileInfo(staged.path()).size(); });
    if (run.exitCode != 0)
        throw BackupError("数据备份失败：" + run.errors);
    staged.commit();
}

namespace {

// What a dump of the suite holds: tables with their data, identity sequences,
// keys, indexes and the one view the schema update makes, and the tables an
// operator made in the SQL console with their serial numbering (a sequence
// and the default that draws on it). Grants and comments are harmless (grants
// are not restored). Anything else (functions, triggers, rules, extensions,
// casts, languages, other schemas, ...) is code or set-up the suite never
// writes, which a restore would run on the server.
const char *const suiteEntryKinds[] = {
    "TABLE DATA ", "TABLE ", "SEQUENCE OWNED BY ", "SEQUENCE SET ", "SEQUENCE ", "FK CONSTRAINT ",
    "CONSTRAINT ", "INDEX ", "VIEW ",        "ACL ",         "COMMENT ",    "DEFAULT ",
};
// As the server keeps the name of the programs' view.
const QStringList suiteViews{frame::SchemaUpdate::kTeacherScoreView.toLower()};

// Checks one entry line of `pg_restore --list`: "<id>; <class> <oid> <KIND> <schema> <name...> <owner>".
// Returns why it does not belong in a dump of the suite, or empty. The line
// gives its names unquoted, so a name with a blank cannot be told from the
// words after it: names are read whole from the text of the definitions.
QString checkEntry(const QString &line)
{
    static const QRegularExpression head(R"(^\d+;\s*\d+\s+\d+\s+)");
    const QRegularExpressionMatch m = head.match(line);
    if (!m.hasMatch())
        return "无法识别的内容：" + line;
    const QString rest = line.mid(m.capturedLength());
    for (const char *entryKind : suiteEntryKinds) {
        const QString kind = QLatin1String(entryKind);
        if (!rest.startsWith(kind))
            continue;
        const QString schema = rest.mid(kind.size()).section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (kind == QLatin1String("ACL ") || kind == QLatin1String("COMMENT "))
            return schema == u"public" || schema == u"-" ? QString() : "其他模式中的内容：" + line;
        if (schema != u"public")
            return "其他模式中的内容：" + line;
        return {};
    }
    return "本系统不会建立的数据库对象：" + line;
}

// The programs' table a dump's table name is, as the server keeps their names, or null.
const frame::TableDef *programsTable(const QString &name)
{
    const frame::MadeTable *made = madeTable(name, frame::Engine::Postgres);
    return made ? &made->table : nullptr;
}

// Whether a key of a dump is the one the programs give their table: the
// primary key of its key columns or of its generated key.
bool isProgramsKey(const dumptext::KeyText &key)
{
    const frame::TableDef *t = programsTable(key.table);
    if (!t || !key.primary || key.nullsNotDistinct || !key.include.isEmpty() || !key.timing.isEmpty())
        return false;
    QStringList columns;
    for (const QString &c : t->primaryKey)
        columns << frame::keptName(c);
    for (const frame::ColumnDef &c : t->columns)
        if (t->primaryKey.isEmpty() && c.type == u"id")
            columns << frame::keptName(c.name);
    return key.columns == columns;
}

// Whether an index of a dump is one the programs make on their table, as they make it.
bool isProgramsIndex(const dumptext::IndexText &index)
{
    const frame::TableDef *t = programsTable(index.table);
    if (!t || !index.readable || index.method != u"btree" || !index.include.isEmpty() || !index.where.isEmpty())
        return false;
    return std::any_of(t->indexes.begin(), t->indexes.end(), [&](const frame::IndexDef &ix) {
        QStringList items;
        for (const QString &c : ix.columns)
            items << u'(' + frame::quoteName(frame::keptName(c)) + u')';
        return index.name == frame::indexName(*t, ix).toLower().left(63) && index.unique == ix.unique
               && index.items == items;
    });
}

// The tables of a backup checked against the programs' own, before anything
// is made of them. The programs make their tables and columns unquoted, so
// the server keeps their names in lower case: a table or column named like
// one of them in other letters is another name, one the programs never give.
// A table of theirs has every column they give it (those the schema update
// adds all there, or none: an older version), and a text default neither
// there nor in an exam's ranking table; a table under the name of their view
// would stand in for it.
void requireProgramsTables(const QString &file, const dumptext::SchemaText &schema)
{
    const auto refuse = [&](const QString &name) {
        return BackupError::notSuiteBackup(file, "其中有本系统不会使用的数据表名或列名：" + name);
    };
    for (const QString &view : schema.views)
        if (!suiteViews.contains(view))
            throw BackupError::notSuiteBackup(file, "本系统没有的视图：" + view);
    const auto own = [](const QString &table) { return tableRole(table, frame::Engine::Postgres) == TableRole::Unread; };
    // A rule the programs do not make on their tables or the ranking tables
    // (one an operator added in the console) would be lost by the restore,
    // which makes those tables as the programs do: such a file is refused.
    for (const dumptext::ForeignKeyText &key : schema.foreignKeys) {
        if (!key.readable || !own(key.table))
            throw BackupError::notSuiteBackup(file, "本系统的数据表中没有的约束或默认值：" + key.written);
        for (const QString &name : QStringList{key.name, key.referenced} + key.columns + key.referencedColumns)
            dumptext::requirePlainName(file, name);
    }
    for (const dumptext::KeyText &key : schema.keys)
        if (!own(key.table) && !isProgramsKey(key))
            throw BackupError::notSuiteBackup(file, "本系统的数据表中没有的约束或默认值：" + key.written);
    for (const dumptext::IndexText &index : schema.indexes) {
        if (!index.table.isNull() && !own(index.table)) {
            if (!isProgramsIndex(index))
                throw BackupError::notSuiteBackup(file, "本系统不会建立的数据库对象：index " + index.name);
            continue;
        }
        if (!index.readable)
            throw BackupError::notSuiteBackup(file, "本系统无法恢复的索引：" + index.written);
        for (const QString &name : QStringList{index.name} + index.include)
            dumptext::requirePlainName(file, name);
    }
    for (const dumptext::TableText &table : schema.tables) {
        if (suiteViews.contains(table.name))
            throw BackupError::notSuiteBackup(file, "其中有与本系统的视图同名的数据表：" + table.name);
        const TableRole role = tableRole(table.name, frame::Engine::Postgres);
        if (role != TableRole::Unread) {
            for (const dumptext::TableText::Column &c : table.columns) {
                if (c.consoleDefault || c.serial || !c.collation.isNull())
                    throw BackupError::notSuiteBackup(file, "本系统的数据表中没有的约束或默认值：" + c.written);
                if (c.consoleType)
                    throw BackupError::notSuiteBackup(file, "本系统的数据表中没有的列类型：" + c.written);
            }
            if (!table.checks.isEmpty())
                throw BackupError::notSuiteBackup(file, "本系统的数据表中没有的约束或默认值：" + table.checks.first().written);
        }
        const auto same = [](const frame::MadeTable &m, const QString &name) {
            return m.table.name.compare(name, Qt::CaseInsensitive) == 0;
        };
        const QList<frame::MadeTable> &all = frame::madeTables();
        const auto made = std::find_if(all.begin(), all.end(), [&](const frame::MadeTable &m) { return same(m, table.name); });
        if (made == all.end())
            continue;
        if (role != TableRole::Programs)
            throw refuse(table.name);
        const auto kept = [](const frame::ColumnDef &c) { return frame::keptName(c.name); };
        QSet<QString> names;
        for (const dumptext::TableText::Column &c : table.columns) {
            names.insert(c.name);
            for (const frame::ColumnDef &ours : made->table.columns + made->added)
                if (c.name.compare(kept(ours), Qt::CaseInsensitive) == 0 && c.name != kept(ours))
                    throw refuse(c.name);
        }
        const auto lacking = [&](const QList<frame::ColumnDef> &columns) {
            QStringList out;
            for (const frame::ColumnDef &c : columns)
                if (!names.contains(kept(c)))
                    out << kept(c);
            return out;
        };
        QStringList missing = lacking(made->table.columns);
        if (const QStringList added = lacking(made->added); added.size() != made->added.size())
            missing += added;
        if (!missing.isEmpty())
            throw BackupError::notSuiteBackup(
                file, QString("本系统不会建立的数据表定义：%1（其中没有列 %2）").arg(table.name, missing.join(u'、')));
    }
}

void requireServerBackup(const QString &file)
{
    const BackupKind kind = backupKind(file);
    if (kind == BackupKind::Sqlite)
        throw BackupError::otherKind(file, false);
    if (kind != BackupKind::Postgres)
        throw BackupError::notSuiteBackup(file, "它不是 PostgreSQL 数据库的备份文件。");
}

} // namespace

dumptext::SchemaText PostgresBackup::checkedDefinitions(DumpFile &dump, pg_conn *converter,
                                                        const Progress &progress) const
{
    const QString &file = dump.file();
    progress.stage(Stage::Checking);
    // The list of contents and the text of the definitions are each read
    // within the bound: no backup of the suite comes near it.
    for (const QString &raw : dump.contents(progress).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const QString why = checkEntry(line);
        if (!why.isEmpty())
            throw BackupError::notSuiteBackup(file, why);
    }

    // Definitions the suite never writes mark a file that is not its backup
    // (the restore runs none of them either way).
    const QByteArray script = dump.definitions(progress);
    const DumpCharset charset(file, dump.encoding(), converter);
    const dumptext::SchemaText schema = dumptext::readSchema(file, charset.decode(script), progress);
    QStringList tables;
    for (const dumptext::TableText &t : schema.tables)
        tables << t.name;
    if (!holdsSuiteTables(tables, frame::Engine::Postgres))
        throw BackupError::notSuiteBackup(file, "其中没有本系统的数据表。");
    requireProgramsTables(file, schema);
    return schema;
}

void PostgresBackup::fill(const QString &database, const DumpFile &dump, const dumptext::SchemaText &schema,
                          const Progress &progress) const
{
    frame::ConnectionSettings settings = m_server;
    settings.databaseName = database;
    const QString why = frame::Database::open(settings, QDir::tempPath(), fillConnectionName, keeperSessionSettings());
    if (!why.isEmpty())
        throw BackupError("数据恢复失败：" + why);
    struct Closer {
        ~Closer() { frame::Database::close(fillConnectionName); }
    } closer;
    const QSqlDatabase db = frame::Database::db(fillConnectionName);
    try {
        // The tables of a backup are the public schema's, and every name the
        // restore writes is found first where the server keeps its own
        // (pg_catalog, searched before the path when the path leaves it out).
        progress.stage(Stage::MakingTables);
        frame::execOne(db, "SET search_path TO public");
        // The tables as the programs make them on a new database.
        frame::createMissingTables(db);
        frame::SchemaUpdate update(db);
        QString failed;
        if (update.need_update())
            update.update_database([&](const QString &error, const QString &sql) { failed = error + "：" + sql; },
                                   [&](const QString &version) { failed = version; });
        if (!failed.isEmpty())
            throw BackupError("数据恢复失败：" + failed);
        // What the backup has beyond the programs' tables (an exam's ranking
        // table, plain; a table an operator made, as it stands) is made from
        // the names and texts of the file, in its own encoding.
        ServerSession session(frame::serverConnection(db), false, dump.file(), dump.encoding());
        session.useDumpText();
        const auto unread = [](const QString &table) {
            return tableRole(table, frame::Engine::Postgres) == TableRole::Unread;
        };
        // The rest in one transaction, as the server's own restore tool does
        // it: a school's hundreds of ranking tables wait for the disk once.
        session.exec("BEGIN");
        const QHash<QString, QSet<QString>> columns = session.tableColumns();
        const QString definitionsPart = QStringLiteral("数据表的定义（名字、默认值或约束）中");
        for (const QString &create : dumptext::missingDefinitions(schema, columns, unread))
            session.exec(create, definitionsPart);
        QHash<QString, std::pair<QString, QString>> consoleSequences;
        for (auto it = schema.sequences.begin(); it != schema.sequences.end(); ++it)
            if (unread(it->first))
                consoleSequences.insert(it.key(), *it);
        loadDumpRows(dump, session, progress, consoleSequences);
        progress.stage(Stage::KeysAndIndexes);
        for (const QString &create : dumptext::laterDefinitions(schema, unread))
            session.exec(create, definitionsPart);
        session.exec("COMMIT");
        // The tables are today's whatever version the file was written at;
        // an older version row would have the next start update them again.
        update.recordCurrentVersion();
    } catch (const frame::DbError &e) {
        throw BackupError("数据恢复失败：" + e.message());
    }
}

QStringList PostgresBackup::restore(const QString &file, const QString &database, const Progress &progress) const
{
    requireValidDatabaseName(database);
    // Which kind of backup the clerk chose is told before anything else, so
    // that he does not close every program of the school for a file that
    // cannot be restored here.
    requireServerBackup(file);
    // pg_restore reads the file while the server is logged in to.
    DumpFile dump(file);
    dump.startReading();
    // The session of the check of the login serves the rest on the server.
    const std::unique_ptr<ServerSession> session = requireServerLogin(m_server, "postgres", "无法连接数据库服务器：", progress);
    const ServerSession &admin = *session;
    // A database in use cannot take the copy's place at the end: the clerk
    // hears so before the copy is made, and again if a program connects meanwhile.
    requireNotInUse(admin, database);
    const dumptext::SchemaText schema = checkedDefinitions(dump, admin.connection(), progress);
    if (!frame::SchemaRegistry::find("pub_operator"))
        throw BackupError("数据恢复失败：本程序中没有本系统数据表的定义。");
    dropLeftovers(admin);
    // The new database is made as the one it replaces was: its owner, its
    // encoding and the order and letters of its language (collation, and
    // the provider of its locale); the server's defaults for a database that
    // is not there yet.
    const QStringList was =
        admin.rows("SELECT pg_get_userbyid(datdba), pg_encoding_to_char(encoding), datcollate, datctype, "
                   "datlocprovider::text, daticulocale FROM pg_database WHERE datname = $1",
                   {database})
            .value(0);
    const bool replacing = !was.isEmpty();
    // The backup goes into a new database first: a damaged file or a failing
    // restore then leaves the one in use untouched.
    const QString fresh = freshDatabaseName();
    QString error;
    QByteArray state;
    QString create = "CREATE DATABASE " + frame::quoteName(fresh) + " TEMPLATE template0";
    if (replacing) {
        create += " OWNER " + frame::quoteName(was[0]) + " ENCODING " + dumptext::textLiteral(was[1]) + " LC_COLLATE "
                  + dumptext::textLiteral(was[2]) + " LC_CTYPE " + dumptext::textLiteral(was[3]);
        if (was[4] == u"i")
            create += " LOCALE_PROVIDER icu ICU_LOCALE " + dumptext::textLiteral(was[5]);
    }
    if (!admin.tryExec(create, &error))
        throw BackupError("数据恢复失败：" + error);

    const auto dropFresh = [&] { admin.tryExec("DROP DATABASE IF EXISTS " + frame::quoteName(fresh)); };
    try {
        fill(fresh, dump, schema, progress);
    } catch (const BackupError &) {
        dropFresh();
        throw;
    }

    QStringList notes;
    if (!replacing) {
        if (!admin.tryExec("ALTER DATABASE " + frame::quoteName(fresh) + " RENAME TO " + frame::quoteName(database), &error)) {
            dropFresh();
            throw BackupError("数据恢复失败：" + error);
        }
        return notes;
    }
    // Both renames in one transaction: the name always denotes one whole database.
    const QString old = "dbkeeper_old_" + randomSuffix();
    const bool swapped = admin.tryExec("BEGIN", &error, &state)
        && admin.tryExec("ALTER DATABASE " + frame::quoteName(database) + " RENAME TO " + frame::quoteName(old), &error, &state)
        && admin.tryExec("ALTER DATABASE " + frame::quoteName(fresh) + " RENAME TO " + frame::quoteName(database), &error, &state)
        && admin.tryExec("COMMIT", &error, &state);
    if (!swapped) {
        admin.tryExec("ROLLBACK");
        dropFresh();
        if (state == "55006")
            throw inUse(database);
        throw BackupError("数据恢复失败：" + error);
    }
    if (!admin.tryExec("DROP DATABASE " + frame::quoteName(old), &error))
        notes << QString("恢复前的数据库已改名为 %1，未能删除：%2").arg(old, error);
    return notes;
}

} // namespace backup
