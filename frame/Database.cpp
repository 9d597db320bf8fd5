#include "Database.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <fcntl.h>
#include <unistd.h>

namespace frame {

namespace {

QString errorText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return text;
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

QString Database::open(const ConnectionSettings &settings, const QString &folder, const QString &connectionName)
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
    db.setConnectOptions("connect_timeout=15");
    if (!db.open()) {
        const QString why = errorText(db.lastError());
        db = QSqlDatabase();
        close(connectionName);
        return why;
    }
    QSqlQuery q(db);
    q.exec("SET client_min_messages TO warning");
    return {};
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
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // PostgreSQL cannot prepare DDL, so a statement without values runs directly.
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(errorText(q.lastError()), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()), sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(errorText(q.lastError()), sql);
    return q;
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

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    if (Database::engine(db) == Engine::Postgres)
        return scalar(db, "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                          "AND lower(table_name) = lower(?)",
                      {table}).isValid();
    return scalar(db, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)", {table})
        .isValid();
}

bool columnExists(const QSqlDatabase &db, const QString &table, const QString &columnName)
{
    const QSqlRecord rec = db.record(Database::engine(db) == Engine::Postgres ? table.toLower() : table);
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(columnName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString quoteName(const QSqlDatabase &db, const QString &name)
{
    return db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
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
    m_open = m_db.transaction();
    if (!m_open)
        throw DbError(errorText(m_db.lastError()), "BEGIN");
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit()) {
        const QString why = errorText(m_db.lastError());
        m_db.rollback();
        m_open = false;
        throw DbError(why, "COMMIT");
    }
    m_open = false;
}

} // namespace frame
