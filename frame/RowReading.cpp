#include "RowReading.h"
#include "Database.h"
#include "SqliteNative.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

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
    QSqlQuery q = exec(db, sql, binds);
    const DriverRow row(q);
    while (q.next())
        visit(row);
}

} // namespace frame
