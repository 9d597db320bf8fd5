#include "RowReading.h"
#include "Database.h"
#include "SqliteNative.h"

#include <QHash>
#include <QObject>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <memory>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace frame {

namespace {

// A whole number from a floating one only when it is one.
qint64 wholeOf(double d, bool *ok)
{
    *ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
    return *ok ? qint64(d) : 0;
}

qint64 wholeOf(const QVariant &v, bool *ok)
{
    if (v.isNull()) {
        *ok = true;
        return 0;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return wholeOf(v.toDouble(), ok);
    return v.toLongLong(ok);
}

class FileRow : public RowValues {
public:
    explicit FileRow(sqlite3_stmt *statement) : m_statement(statement), m_count(sqlite3_column_count(statement)) {}
    int count() const override { return m_count; }
    QVariant value(int column) const override { return sqlitenative::column(m_statement, column); }
    QString text(int column) const override
    {
        if (sqlite3_column_type(m_statement, column) == SQLITE_TEXT)
            return QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                           sqlite3_column_bytes16(m_statement, column) / int(sizeof(QChar)));
        const QVariant v = value(column);
        return v.isNull() ? QString() : v.toString();
    }
    qint64 whole(int column, bool *ok) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER: *ok = true; return sqlite3_column_int64(m_statement, column);
        case SQLITE_NULL: *ok = true; return 0;
        case SQLITE_FLOAT: return wholeOf(sqlite3_column_double(m_statement, column), ok);
        default: return wholeOf(value(column), ok);
        }
    }

private:
    sqlite3_stmt *m_statement;
    int m_count;
};

class DriverRow : public RowValues {
public:
    explicit DriverRow(const QSqlQuery &query) : m_query(query), m_count(query.record().count()) {}
    int count() const override { return m_count; }
    QVariant value(int column) const override { return m_query.value(column); }
    QString text(int column) const override
    {
        const QVariant v = m_query.value(column);
        return v.isNull() ? QString() : v.toString();
    }
    qint64 whole(int column, bool *ok) const override { return wholeOf(m_query.value(column), ok); }

private:
    const QSqlQuery &m_query;
    int m_count;
};

// The statements one server connection keeps prepared, by text. A child of
// the connection's driver, so they end with it.
class KeptStatements : public QObject {
public:
    explicit KeptStatements(QSqlDriver *driver) : QObject(driver) {}

    static KeptStatements &of(const QSqlDatabase &db)
    {
        QSqlDriver *driver = db.driver();
        KeptStatements *kept = nullptr;
        for (QObject *child : driver->children())
            if ((kept = dynamic_cast<KeptStatements *>(child)) != nullptr)
                break;
        if (kept == nullptr)
            kept = new KeptStatements(driver);
        return *kept;
    }

    // The text's statement (prepared on its first use) run with the values;
    // null when it failed. A failed one is let go and the caller runs the
    // statement afresh, which reports the error if it is the statement's own:
    // a connection opened again is a new session, which knows none of the
    // statements prepared before.
    std::shared_ptr<QSqlQuery> run(const QSqlDatabase &db, const QString &text, const QVariantList &binds)
    {
        std::shared_ptr<QSqlQuery> &kept = m_byText[text];
        if (kept == nullptr) {
            kept = std::make_shared<QSqlQuery>(db);
            kept->setForwardOnly(true);
            if (!kept->prepare(text)) {
                m_byText.remove(text);
                return nullptr;
            }
        }
        for (int i = 0; i < binds.size(); ++i)
            kept->bindValue(i, binds[i]);
        if (!kept->exec()) {
            m_byText.remove(text);
            return nullptr;
        }
        return kept;
    }

private:
    QHash<QString, std::shared_ptr<QSqlQuery>> m_byText;
};

void handOut(QSqlQuery &q, const std::function<void(const RowValues &)> &visit)
{
    const DriverRow row(q);
    while (q.next())
        visit(row);
}

void readNatively(const QSqlDatabase &db, sqlite3 *conn, const QString &sql, const QVariantList &binds,
                  const std::function<void(const RowValues &)> &visit)
{
    const sqlitenative::Statement statement = sqlitenative::prepare(db, conn, sql);
    for (qsizetype i = 0; i < binds.size(); ++i)
        if (const int bound = sqlitenative::bind(statement.get(), int(i) + 1, binds[i]); bound != SQLITE_OK)
            throw sqlitenative::error(db, conn, bound, sql);
    const FileRow row(statement.get());
    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE)
            return;
        if (stepped != SQLITE_ROW)
            throw sqlitenative::error(db, conn, stepped, sql);
        visit(row);
    }
}

} // namespace

void forEachRow(const QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                const std::function<void(const RowValues &)> &visit)
{
    sqlite3 *conn = fileConnection(db);
    if (conn != nullptr && std::all_of(binds.cbegin(), binds.cend(), sqlitenative::bindable)) {
        readNatively(db, conn, sql, binds, visit);
        return;
    }
    // On a server, a statement run outside a transaction stays prepared on the
    // connection from its first run on: the server then neither parses nor
    // (once it has a plan that fits any values) plans it again. Inside a
    // transaction a failed statement would spoil the rest of it, so there the
    // statement is prepared for this run alone.
    PGconn *session = serverConnection(db);
    const std::shared_ptr<QSqlQuery> kept = session != nullptr && PQtransactionStatus(session) == PQTRANS_IDLE
        ? KeptStatements::of(db).run(db, sql, binds)
        : nullptr;
    if (kept == nullptr) {
        QSqlQuery q = exec(db, sql, binds);
        handOut(q, visit);
        return;
    }
    // The rows are let go however the caller's work ends, ready for the next run.
    struct Release {
        QSqlQuery &query;
        ~Release() { query.finish(); }
    } release{*kept};
    handOut(*kept, visit);
}

} // namespace frame
