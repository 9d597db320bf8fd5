/*
 * Binds Qt values to statements prepared directly on an SQLite connection and reads their columns
 * back as QVariants. prepare() returns an owning handle that sqlite3_finalize releases, and
 * error() turns a failing result code into the DbError that prepare throws. Callers check a value
 * with bindable() before calling bind(), because bind() treats every type it does not name as a
 * QString.
 */
#include "SqliteNative.h"

#include <QSqlError>

#include <sqlite3.h>

namespace frame::sqlitenative {

namespace {

// What the driver binds as NULL among the types handled here.
bool boundAsNull(const QVariant &v)
{
    // A QString that is null, not merely empty, binds as NULL, so QString() and "" reach the table
    // differently.
    return v.isNull() || (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull());
}

} // namespace

bool bindable(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString: return true;
    default: return false;
    }
}

int bind(sqlite3_stmt *statement, int index, const QVariant &v)
{
    if (boundAsNull(v))
        return sqlite3_bind_null(statement, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int: return sqlite3_bind_int(statement, index, v.toInt());
    case QMetaType::UInt:
    // UInt is stored as a 64-bit integer so that values above INT_MAX fit.
    case QMetaType::LongLong: return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(statement, index, v.toDouble());
    default: {
        const QString *text = static_cast<const QString *>(v.constData());
        // With SQLITE_STATIC, SQLite keeps a pointer into the QString's UTF-16 buffer rather than
        // a copy. The length is in bytes, so a 5-character text passes 10.
        return sqlite3_bind_text16(statement, index, text->unicode(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    }
}

QVariant column(sqlite3_stmt *statement, int index)
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, index);
    case SQLITE_NULL: return {};
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, index)),
                          sqlite3_column_bytes(statement, index));
    default:
        return QString(static_cast<const QChar *>(sqlite3_column_text16(statement, index)),
                       sqlite3_column_bytes16(statement, index) / int(sizeof(QChar)));
    }
}

Statement prepare(const QSqlDatabase &db, sqlite3 *conn, const QString &sql)
{
    sqlite3_stmt *raw = nullptr;
    const int prepared = sqlite3_prepare_v2(conn, sql.toUtf8().constData(), -1, &raw, nullptr);
    // The handle is wrapped before the result is checked, so any handle SQLite did leave is
    // finalized when the throw unwinds; a null handle never reaches the deleter.
    Statement statement(raw, &sqlite3_finalize);
    if (prepared != SQLITE_OK)
        throw error(db, conn, prepared, sql);
    return statement;
}

DbError error(const QSqlDatabase &db, sqlite3 *conn, int code, const QString &sql)
{
    return statementError(db, QSqlError(QStringLiteral("QSQLITE"), QString::fromUtf8(sqlite3_errmsg(conn)),
                                        QSqlError::StatementError, QString::number(code)),
                          sql);
}

} // namespace frame::sqlitenative
