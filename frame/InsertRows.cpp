#include "InsertRows.h"
#include "Database.h"
#include "SqliteNative.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace frame {

namespace {

// Rows per statement on SQLite: its driver looks up each value's name in a
// list as long as the values of the statement, so a statement holds few.
constexpr int kSqliteValues = 50;

// A value the drivers bind as NULL: nothing, or a null text, bytes or date.
bool boundAsNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// A value in the server's text input form.
QByteArray serverText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QByteArray::number(v.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray: return "\\x" + v.toByteArray().toHex();
    default: return v.toString().toUtf8();
    }
}

// One field of COPY's text format: backslash, tab and line ends escaped.
void appendCopyField(QByteArray &out, const QVariant &v)
{
    if (boundAsNull(v)) {
        out += "\\N";
        return;
    }
    const QByteArray text = serverText(v);
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

DbError serverError(const QSqlDatabase &db, PGconn *conn, PGresult *result, const QString &sql)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = QString::fromUtf8(result && *PQresultErrorMessage(result) ? PQresultErrorMessage(result)
                                                                                      : PQerrorMessage(conn));
    return statementError(db, QSqlError(QStringLiteral("QPSQL: COPY"), message, QSqlError::StatementError,
                                        state ? QString::fromLatin1(state) : QString()),
                          sql);
}

// Every row in one COPY: one round trip's worth of statements, no statement
// for the server to plan per chunk, and the values travel as data beside it.
void copyRows(const QSqlDatabase &db, PGconn *conn, const QString &table, const QStringList &columns,
              const QList<QVariantList> &rows)
{
    const QString sql = "COPY " + table + " (" + columns.join(", ") + ") FROM STDIN";
    // A result the driver left unread would stand in the way, as it would for the driver's next statement.
    while (PGresult *pending = PQgetResult(conn))
        PQclear(pending);
    PGresult *start = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(start) != PGRES_COPY_IN) {
        const DbError e = serverError(db, conn, start, sql);
        PQclear(start);
        throw e;
    }
    PQclear(start);

    constexpr qsizetype kSendAt = 1 << 20;
    QByteArray data;
    data.reserve(kSendAt + 4096);
    bool sent = true;
    for (const QVariantList &row : rows) {
        Q_ASSERT(row.size() == columns.size());
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                data += '\t';
            appendCopyField(data, row[c]);
        }
        data += '\n';
        if (data.size() >= kSendAt) {
            sent = PQputCopyData(conn, data.constData(), int(data.size())) == 1;
            data.clear();
            if (!sent)
                break;
        }
    }
    if (sent && !data.isEmpty())
        sent = PQputCopyData(conn, data.constData(), int(data.size())) == 1;
    PQputCopyEnd(conn, sent ? nullptr : "rows could not be sent");
    PGresult *end = PQgetResult(conn);
    const bool ok = PQresultStatus(end) == PGRES_COMMAND_OK;
    std::optional<DbError> failure;
    if (!ok)
        failure = serverError(db, conn, end, sql);
    PQclear(end);
    while (PGresult *rest = PQgetResult(conn))
        PQclear(rest);
    if (failure)
        throw *failure;
}

// Every row through one statement prepared once, bound and run row by row
// under SQLite's own interface: the driver's binding of each value costs
// several times what SQLite needs to store it.
void insertNatively(const QSqlDatabase &db, sqlite3 *conn, const QString &table, const QStringList &columns,
                    const QList<QVariantList> &rows)
{
    const QString sql = "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                        QStringList(columns.size(), QStringLiteral("?")).join(", ") + ")";
    const sqlitenative::Statement statement = sqlitenative::prepare(db, conn, sql);
    for (const QVariantList &row : rows) {
        Q_ASSERT(row.size() == columns.size());
        for (qsizetype c = 0; c < row.size(); ++c)
            if (const int bound = sqlitenative::bind(statement.get(), int(c) + 1, row[c]); bound != SQLITE_OK)
                throw sqlitenative::error(db, conn, bound, sql);
        const int stepped = sqlite3_step(statement.get());
        if (stepped != SQLITE_DONE)
            throw sqlitenative::error(db, conn, stepped, sql);
        sqlite3_reset(statement.get());
    }
}

void insertStatements(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                      const QList<QVariantList> &rows)
{
    const QString head = "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES ";
    const QString one = "(" + QStringList(columns.size(), QStringLiteral("?")).join(", ") + ")";
    const int chunk = qMax(1, kSqliteValues / qMax(1, int(columns.size())));
    // Full chunks share one prepared statement (preparing is most of a small
    // statement's cost); the last, shorter one gets its own.
    std::optional<QSqlQuery> full;
    for (qsizetype start = 0; start < rows.size(); start += chunk) {
        const qsizetype count = qMin<qsizetype>(chunk, rows.size() - start);
        const QString sql = head + QStringList(count, one).join(", ");
        QVariantList binds;
        binds.reserve(count * columns.size());
        for (qsizetype r = start; r < start + count; ++r) {
            Q_ASSERT(rows[r].size() == columns.size());
            binds += rows[r];
        }
        if (count < chunk || !full) {
            QSqlQuery q = exec(db, sql, binds);
            if (count == chunk)
                full = std::move(q);
            continue;
        }
        for (int i = 0; i < binds.size(); ++i)
            full->bindValue(i, binds[i]);
        if (!full->exec())
            throw statementError(db, full->lastError(), sql);
    }
}

} // namespace

void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return;
    if (PGconn *conn = serverConnection(db)) {
        copyRows(db, conn, table, columns, rows);
        return;
    }
    sqlite3 *file = fileConnection(db);
    const bool native = file != nullptr && std::all_of(rows.cbegin(), rows.cend(), [](const QVariantList &row) {
        return std::all_of(row.cbegin(), row.cend(), sqlitenative::bindable);
    });
    if (native)
        insertNatively(db, file, table, columns, rows);
    else
        insertStatements(db, table, columns, rows);
}

} // namespace frame
