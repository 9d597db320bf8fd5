#include "Database.h"
#include "ServerOptions.h"
#include "SqlWords.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <fcntl.h>
#include <unistd.h>

#include <libpq-fe.h>

namespace frame {

namespace {

QString errorText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return text;
}

// What the programs set on every new server connection.
void prepareSession(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec("SET client_min_messages TO warning");
}


} // namespace

PGconn *serverConnection(const QSqlDatabase &db)
{
    if (Database::engine(db) != Engine::Postgres || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names the type by its struct (pg_conn*) or by libpq's typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

sqlite3 *fileConnection(const QSqlDatabase &db)
{
    if (Database::engine(db) != Engine::Sqlite || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

// The server connection is gone (server restarted, network down, session ended
// by the server), as libpq itself knows; a failed statement alone is not that.
bool connectionLost(const QSqlDatabase &db, const QSqlError &e)
{
    if (Database::engine(db) != Engine::Postgres)
        return false;
    if (!db.isOpen())
        return true;
    // The server's last word before it closes a session (shut down, session
    // ended) comes before libpq has seen the connection close.
    const QString state = e.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return true;
    PGconn *conn = serverConnection(db);
    return conn != nullptr && PQstatus(conn) == CONNECTION_BAD;
}

const QString unreachable = QStringLiteral("无法连接数据库服务器，请检查网络和数据库服务器是否正常运行。"
                                           "服务器恢复后，程序会自动重新连接。");

} // namespace

DbError statementError(const QSqlDatabase &db, const QSqlError &e, const QString &sql)
{
    if (connectionLost(db, e)) {
        if (Database::reconnect(db))
            return DbError(QStringLiteral("与数据库服务器的连接曾经中断，现已重新连接。刚才的操作没有完成，请再做一次。"), sql);
        return DbError(unreachable, sql);
    }
    const QString text = errorText(e);
    const bool duplicate = Database::engine(db) == Engine::Postgres
                               ? e.nativeErrorCode() == QLatin1String("23505")
                               : text.contains(QLatin1String("UNIQUE constraint failed"));
    if (duplicate)
        return DbError(QStringLiteral("要保存的数据与已有的记录重复，可能是其他用户刚刚做了同样的操作。"
                                      "请刷新后核对再试。\n（数据库信息：%1）")
                           .arg(text),
                       sql);
    return DbError(text, sql);
}

namespace {

// A statement on a connection that was lost earlier first tries to get it back.
void ensureConnected(const QSqlDatabase &db, const QString &sql)
{
    if (Database::engine(db) == Engine::Postgres && !db.isOpen() && !Database::reconnect(db))
        throw DbError(unreachable, sql);
}

// A new database file holds student records and password hashes: it is created
// for its owner alone, and SQLite gives its -wal and -shm files the same rights.
void createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

QString Database::open(const ConnectionSettings &settings, const QString &folder, const QString &connectionName,
                       const QStringList &sessionSettings)
{
    close(connectionName);
    if (const QString why = settings.problem(); !why.isEmpty())
        return why;
    if (settings.engine() == Engine::Sqlite) {
        createPrivateFile(settings.sqliteFile(folder));
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(settings.sqliteFile(folder));
        // Five programs share the file: wait for a writer instead of failing at once.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        if (!db.open()) {
            const QString why = errorText(db.lastError());
            close(connectionName);
            return why;
        }
        QSqlQuery q(db);
        // The first statement on a file that is no database fails here.
        if (!q.exec("PRAGMA journal_mode=WAL") || !q.exec("SELECT count(*) FROM sqlite_master")) {
            const QString why = errorText(q.lastError());
            q = QSqlQuery();
            db = QSqlDatabase();
            close(connectionName);
            return why;
        }
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connectionName);
    db.setHostName(settings.host());
    db.setPort(settings.port());
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.userId);
    db.setPassword(settings.password);
    // What the programs' SQL assumes of a session, after what the clerk's own settings give.
    db.setConnectOptions(QStringLiteral("connect_timeout=15;")
                         + connectionParameter(QStringLiteral("options"), serverOptions(sessionSettings)));
    if (!db.open()) {
        const QString why = errorText(db.lastError());
        db = QSqlDatabase();
        close(connectionName);
        return why;
    }
    prepareSession(db);
    return {};
}

bool Database::reconnect(QSqlDatabase db)
{
    // Temporary tables and session settings went with the old connection.
    db.close();
    if (!db.open())
        return false;
    prepareSession(db);
    return true;
}

void Database::close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase Database::db(const QString &connectionName) { return QSqlDatabase::database(connectionName, false); }

Engine Database::engine(const QSqlDatabase &db)
{
    return db.driverName() == "QPSQL" ? Engine::Postgres : Engine::Sqlite;
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    ensureConnected(db, sql);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // PostgreSQL cannot prepare DDL, so a statement without values runs directly.
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            throw statementError(db, q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw statementError(db, q.lastError(), sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw statementError(db, q.lastError(), sql);
    return q;
}

void execOne(const QSqlDatabase &db, const QString &sql)
{
    if (Database::engine(db) != Engine::Postgres) {
        exec(db, sql);
        return;
    }
    ensureConnected(db, sql);
    PGconn *conn = serverConnection(db);
    if (!conn)
        throw DbError(unreachable, sql);
    PGresult *r = PQexecParams(conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(r);
        return;
    }
    const QSqlError error(QString(), QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed(),
                          QSqlError::StatementError, QString::fromLatin1(r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : ""));
    PQclear(r);
    throw statementError(db, error, sql);
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

QStringList column(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

namespace {

// Whether the database has an object of this name of one of the kinds. The
// programs write their names without quotes: PostgreSQL keeps such a name in
// lower case (ASCII letters only), and a name made in quotes in other letters
// is another; SQLite takes ASCII letters in any case for one name.
bool hasObject(const QSqlDatabase &db, const QString &name, const QList<ObjectKind> &kinds)
{
    const bool postgres = Database::engine(db) == Engine::Postgres;
    QVariantList binds{postgres ? asciiLower(name) : name};
    QStringList marks;
    for (const ObjectKind kind : kinds) {
        binds << (kind == ObjectKind::View ? (postgres ? "VIEW" : "view") : (postgres ? "BASE TABLE" : "table"));
        marks << QStringLiteral("?");
    }
    const QString sql = postgres ? "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                   "AND table_name = ? AND table_type IN (%1)"
                                 : "SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?) AND type IN (%1)";
    return scalar(db, sql.arg(marks.join(", ")), binds).isValid();
}

} // namespace

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    return hasObject(db, table, {ObjectKind::Table, ObjectKind::View});
}

bool objectExists(const QSqlDatabase &db, const QString &name, ObjectKind kind) { return hasObject(db, name, {kind}); }

bool columnExists(const QSqlDatabase &db, const QString &table, const QString &columnName)
{
    const QSqlRecord rec = db.record(Database::engine(db) == Engine::Postgres ? table.toLower() : table);
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(columnName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString quoteName(const QString &name)
{
    // Not the drivers' escapeIdentifier: it passes a name that already starts
    // and ends with a quote through unchanged and splits one at its dots.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.toUtf8().size() > 63)
        return false;
    for (const QChar c : name)
        if (c == u'"' || c == u'.' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString likePrefix(const QString &typed)
{
    QString out;
    for (const QChar c : typed) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    // On SQLite a transaction that will write takes the write lock at once, so
    // it waits out another program's write (the busy timeout) instead of failing
    // with "database is locked" when its first write comes after its reads.
    exec(m_db, Database::engine(m_db) == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit()) {
        const DbError why = statementError(m_db, m_db.lastError(), "COMMIT");
        if (m_db.isOpen())
            m_db.rollback();
        m_open = false;
        throw why;
    }
    m_open = false;
}

} // namespace frame
