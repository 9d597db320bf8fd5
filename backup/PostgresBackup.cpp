#include "PostgresBackup.h"
#include "BackupError.h"
#include "BackupNames.h"
#include "BackupFiles.h"
#include "DumpCharset.h"
#include "DumpFile.h"
#include "DumpRows.h"
#include "DumpText.h"
#include "IndexBuildWatch.h"
#include "KeeperSession.h"
#include "ClientTool.h"
#include "RestoreRights.h"
#include "ServerChecks.h"
#include "ServerLogin.h"
#include "ServerSession.h"
#include "SuiteTables.h"

#include "frame/Database.h"
#include "frame/SchemaRegistry.h"
#include "frame/SchemaUpdate.h"
#include "frame/ServerOptions.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace backup {

PostgresBackup::PostgresBackup(frame::ConnectionSettings server, bool programsEmbedded)
    : m_server(std::move(server)), m_programsEmbedded(programsEmbedded)
{
}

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
QString dumpedDatabase(const QString &database, int serverVersion)
{
    return frame::connectionParameter("dbname", database) + u' '
           + frame::connectionParameter("options", frame::serverOptions(keeperSessionSettings(serverVersion)));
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
    const std::unique_ptr<ServerSession> session = requireServerLogin(m_server, database, "数据备份失败：", progress);
    const QString encoding = session->databaseEncoding();
    const int version = session->serverVersion();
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
                                    << "--dbname=" + dumpedDatabase(database, version),
                                m_server.password, progress, -1, [&] { return QFileInfo(staged.path()).size(); });
    if (run.stopped)
        throw BackupError("数据备份失败：" + toolStopped("pg_dump"));
    if (run.exitCode != 0)
        throw BackupError("数据备份失败：" + run.errors);
    staged.commit();
}

namespace {

// What a dump of the suite holds: tables with their data, identity sequences,
// keys, indexes and the one view the schema update makes, and the tables an
// operator made in the SQL console with their serial numbering (a sequence
// and the default that draws on it). Rights are given again from their
// words; comments and the database's default rights are not restored.
// Anything else (functions, triggers, rules, extensions,
// casts, languages, other schemas, ...) is code or set-up the suite never
// writes, which a restore would run on the server.
const char *const suiteEntryKinds[] = {
    "TABLE DATA ", "TABLE ", "SEQUENCE OWNED BY ", "SEQUENCE SET ", "SEQUENCE ", "FK CONSTRAINT ", "CONSTRAINT ",
    "INDEX ",      "VIEW ",  "DEFAULT ACL ",       "ACL ",          "COMMENT ",  "DEFAULT ",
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
        if (kind == QLatin1String("ACL ") || kind == QLatin1String("DEFAULT ACL ") || kind == QLatin1String("COMMENT "))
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

// Inside the restore's transaction, once no program uses the database: the
// copy's tables, views and sequences (in the schema `work`) take the place of
// those of the public schema, which go with what depends on them, and the
// public schema gets the rights of the backup.
void swapInto(const ServerSession &session, const QString &database, const QString &work, const QStringList &schemaRights,
              const QList<int> &ownPids)
{
    requireNotInUse(session, database, ownPids);
    const QString whole = " AND " + replacedRelations();
    const QList<std::pair<QString, QString>> kinds{{"r", "TABLE"}, {"p", "TABLE"},    {"f", "FOREIGN TABLE"},
                                                   {"m", "MATERIALIZED VIEW"}, {"v", "VIEW"}, {"S", "SEQUENCE"}};
    QHash<QString, QStringList> old;
    for (const QStringList &row : session.rows("SELECT c.relkind::text, c.relname FROM pg_catalog.pg_class c "
                                               "WHERE c.relnamespace = 'public'::pg_catalog.regnamespace" + whole))
        old[row.value(0)] << "public." + frame::quoteName(row.value(1));
    QStringList statements;
    for (const auto &[kind, keyword] : kinds)
        if (old.contains(kind))
            statements << "DROP " + keyword + " IF EXISTS " + old.value(kind).join(", ") + " CASCADE";
    const QString from = frame::quoteName(work);
    for (const QStringList &row : session.rows("SELECT c.relkind::text, c.relname FROM pg_catalog.pg_class c "
                                               "WHERE c.relnamespace = $1::pg_catalog.regnamespace" + whole,
                                               {from})) {
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto &k) { return k.first == row.value(0); });
        statements << "ALTER " + kind->second + u' ' + from + u'.' + frame::quoteName(row.value(1)) + " SET SCHEMA public";
    }
    statements << "DROP SCHEMA " + from;
    session.execAll(statements + schemaRights);
}

void requireServerBackup(const QString &file, bool programsEmbedded)
{
    const BackupKind kind = backupKind(file);
    if (kind == BackupKind::Sqlite)
        throw BackupError::otherKind(file, false, programsEmbedded);
    if (kind != BackupKind::Postgres)
        throw BackupError::notSuiteBackup(file, "它不是 PostgreSQL 数据库的备份文件。");
}

} // namespace

dumptext::SchemaText PostgresBackup::checkedDefinitions(DumpFile &dump, const ServerSession &session,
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
    const DumpCharset charset(file, dump.encoding(), session.connection(), session.keepsBytes());
    const dumptext::SchemaText schema = dumptext::readSchema(file, charset.decode(script), progress);
    QStringList tables;
    for (const dumptext::TableText &t : schema.tables)
        tables << t.name;
    if (!holdsSuiteTables(tables, frame::Engine::Postgres))
        throw BackupError::notSuiteBackup(file, "其中没有本系统的数据表。");
    requireProgramsTables(file, schema);
    return schema;
}

int PostgresBackup::keysAndIndexes(ServerSession &session, const QString &database, const QStringList &statements,
                                   const QList<double> &weights, const QString &part, const Progress &progress) const
{
    double all = 0;
    for (const double w : weights)
        all += w;
    // The statements go together; the one the server works on is the first
    // not answered yet. A long one (an index over many rows) is followed as
    // the server tells how far it has got.
    IndexBuildWatch watch(m_server, database, session.backendPid());
    qsizetype current = 0;
    double done = 0;
    QElapsedTimer running;
    running.start();
    session.setWaiting([&] {
        const double within = running.elapsed() > 300 ? std::max(0.0, watch.part()) : 0.0;
        progress.part((done + within * weights.value(current)) / all);
        progress.alive();
    });
    const auto alive = qScopeGuard([&] { session.setWaiting([progress] { progress.alive(); }); });
    session.execAll(statements, part, [&](qsizetype answered) {
        for (; current < answered; ++current)
            done += weights.value(current);
        running.restart();
        progress.part(done / all);
    });
    return watch.watcherPid();
}

void PostgresBackup::fill(ServerSession &session, const QString &database, const DumpFile &dump,
                          const dumptext::SchemaText &schema, RestoreRights &rights, const Progress &progress) const
{
    // The copy is made in a schema of its own inside the database, while the
    // programs' tables stay as they are; then, in the same transaction, it
    // takes their place. The database itself, and all that its administrator
    // set on it (its rights, settings, comment, place, default rights, the
    // settings of logins in it), stays as it was; a restore that fails or is
    // killed half-way leaves nothing behind.
    if (!frame::SchemaRegistry::find("pub_operator"))
        throw BackupError("数据恢复失败：本程序中没有本系统数据表的定义。");
    const QString workName = restoreWorkName();
    const QString work = frame::quoteName(workName);
    const QString definitionsPart = QStringLiteral("数据表的定义（名字、默认值或约束）中");
    const auto unread = [](const QString &table) { return tableRole(table, frame::Engine::Postgres) == TableRole::Unread; };
    progress.stage(Stage::MakingTables);
    try {
        session.exec("BEGIN");
        session.exec("CREATE SCHEMA " + work);
        session.exec("SET LOCAL search_path TO " + work);
        // The tables as the programs make them on a new database; what the
        // backup has beyond them (an exam's ranking table, plain; a table an
        // operator made, as it stands) from the names and texts of the file,
        // in its own encoding.
        const QStringList programs = frame::SchemaUpdate::newDatabaseStatements(frame::Engine::Postgres);
        session.execAll(programs, {}, [&](qsizetype done) { progress.part(0.5 * double(done) / double(programs.size())); });
        session.useDumpText(dump.file(), dump.encoding());
        const QStringList missing = dumptext::missingDefinitions(schema, session.tableColumns(), unread);
        session.execAll(missing, definitionsPart,
                        [&](qsizetype done) { progress.part(0.5 + 0.5 * double(done) / double(missing.size())); });
        QHash<QString, std::pair<QString, QString>> consoleSequences;
        for (auto it = schema.sequences.begin(); it != schema.sequences.end(); ++it)
            if (unread(it->first))
                consoleSequences.insert(it.key(), *it);
        const QHash<QString, qint64> rows = loadDumpRows(dump, session, progress, schema.tables.size(), consoleSequences);
        // The tables are today's whatever version the file was written at;
        // an older version row would have the next start update them again.
        if (frame::SchemaUpdate::isOlder(session.rows("SELECT Version FROM Version").value(0).value(0)))
            session.execAll({"DELETE FROM Version",
                             "INSERT INTO Version (Version) VALUES ('" + frame::SchemaUpdate::kCurrent + "')"});

        progress.stage(Stage::KeysAndIndexes);
        QStringList later;
        QList<double> weights; // of each statement: a key or index is built over its table's rows
        for (const dumptext::TableStatement &made : dumptext::laterDefinitions(schema, unread)) {
            later << made.sql;
            weights << 1.0 + double(rows.value(made.table));
        }
        for (const QString &sql : rights.objectStatements(session, workName)) {
            later << sql;
            weights << 1.0;
        }
        const int watcher = keysAndIndexes(session, database, later, weights, definitionsPart, progress);

        progress.stage(Stage::Swapping);
        swapInto(session, database, workName, rights.schemaStatements(), {watcher});
        session.exec("COMMIT");
    } catch (const BackupError &) {
        session.tryExec("ROLLBACK");
        throw;
    }
}

QStringList PostgresBackup::restore(const QString &file, const QString &database, const Progress &progress) const
{
    requireValidDatabaseName(database);
    // Which kind of backup the clerk chose is told before anything else, so
    // that he does not close every program of the school for a file that
    // cannot be restored here.
    requireServerBackup(file, m_programsEmbedded);
    progress.plan({{Stage::Connecting, 2},
                   {Stage::Checking, 8},
                   {Stage::MakingTables, 10},
                   {Stage::CopyingRows, 60},
                   {Stage::KeysAndIndexes, 15},
                   {Stage::Swapping, 5}});
    // pg_restore reads the file while the server is logged in to.
    DumpFile dump(file);
    dump.startReading();
    bool missing = false;
    const std::unique_ptr<ServerSession> session =
        requireServerLogin(m_server, database, "无法连接数据库服务器：", progress, &missing);
    if (missing)
        return restoreNew(dump, database, progress);
    session->setWaiting([progress] { progress.alive(); });
    // A database in use cannot have its tables replaced: the clerk hears so
    // before the copy is made, and again if a program connects meanwhile; and
    // what his login may not do, before anything changes.
    requireNotInUse(*session, database);
    requireMayReplaceTables(*session, database);
    const dumptext::SchemaText schema = checkedDefinitions(dump, *session, progress);
    RestoreRights rights(*session, schema);
    rights.requireGivable(database);
    dropLeftoverDatabases(*session);
    fill(*session, database, dump, schema, rights, progress);
    progress.finished();
    return rights.notes();
}

QStringList PostgresBackup::restoreNew(DumpFile &dump, const QString &database, const Progress &progress) const
{
    // A database not there yet is made with the server's defaults, under a
    // name of DbKeeper's own until it is whole, so that no program takes it
    // for the school's meanwhile.
    const std::unique_ptr<ServerSession> admin = requireServerLogin(m_server, "postgres", "无法连接数据库服务器：", progress);
    admin->setWaiting([progress] { progress.alive(); });
    const dumptext::SchemaText schema = checkedDefinitions(dump, *admin, progress);
    dropLeftoverDatabases(*admin);
    const QString fresh = restoreWorkName();
    QString error;
    QByteArray state;
    if (!admin->tryExec("CREATE DATABASE " + frame::quoteName(fresh) + " TEMPLATE template0", &error, &state)) {
        if (state == "42501")
            throw BackupError(QString("数据恢复失败：数据库服务器上还没有数据库 %1，恢复要新建它，"
                                      "但登录名 %2 没有建立数据库的权限（CREATEDB）。\n"
                                      "请数据库服务器的管理员先建立这个数据库（所有者为登录名 %2），"
                                      "或给这个登录名建立数据库的权限，再恢复数据。")
                                  .arg(database, m_server.userId));
        throw BackupError("数据恢复失败：" + error);
    }
    try {
        QStringList notes;
        {
            const std::unique_ptr<ServerSession> session = requireServerLogin(m_server, fresh, "数据恢复失败：", progress);
            session->setWaiting([progress] { progress.alive(); });
            RestoreRights rights(*session, schema);
            fill(*session, fresh, dump, schema, rights, progress);
            notes = rights.notes();
        }
        if (!admin->tryExec("ALTER DATABASE " + frame::quoteName(fresh) + " RENAME TO " + frame::quoteName(database), &error))
            throw BackupError("数据恢复失败：" + error);
        progress.finished();
        return notes;
    } catch (const BackupError &) {
        admin->tryExec("DROP DATABASE IF EXISTS " + frame::quoteName(fresh));
        throw;
    }
}

} // namespace backup
