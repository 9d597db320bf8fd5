#include "ServerSession.h"
#include "BackupError.h"

#include <libpq-fe.h>

#include <vector>

namespace backup {

namespace {

struct Result {
    ~Result() { PQclear(r); }
    PGresult *r;
};

} // namespace

ServerSession::ServerSession(pg_conn *conn, bool owned, const QString &file, const QByteArray &encoding)
    : m_conn(conn), m_owned(owned), m_charset(file, encoding, conn)
{
    if (!m_conn)
        throw BackupError("数据恢复失败：无法使用数据库连接。");
}

ServerSession::~ServerSession()
{
    if (m_owned)
        PQfinish(m_conn);
}

QString ServerSession::databaseEncoding() const
{
    return QString::fromLatin1(PQparameterStatus(m_conn, "server_encoding"));
}

void ServerSession::useDumpText()
{
    if (m_charset.sessionEncoding() == "UTF8")
        return;
    if (PQsetClientEncoding(m_conn, m_charset.sessionEncoding().constData()) != 0)
        throw BackupError("数据恢复失败：" + QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
}

PGresult *ServerSession::run(const QString &sql, const QStringList &values) const
{
    const QByteArray text = m_charset.encode(sql);
    std::vector<QByteArray> bytes;
    std::vector<const char *> pointers;
    for (const QString &v : values)
        bytes.push_back(v.isNull() ? QByteArray() : m_charset.encode(v));
    for (qsizetype i = 0; i < values.size(); ++i)
        pointers.push_back(values[i].isNull() ? nullptr : bytes[size_t(i)].constData());
    // One statement each: the server's extended protocol refuses a text of several.
    return PQexecParams(m_conn, text.constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
}

bool ServerSession::tryExec(const QString &sql, QString *error, QByteArray *state) const
{
    const Result r{run(sql, {})};
    const ExecStatusType status = PQresultStatus(r.r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return true;
    if (error)
        *error = m_charset.decodeSession(PQresultErrorMessage(r.r)).trimmed();
    if (state)
        *state = PQresultErrorField(r.r, PG_DIAG_SQLSTATE);
    return false;
}

void ServerSession::exec(const QString &sql, const QString &part) const
{
    const Result r{run(sql, {})};
    const ExecStatusType status = PQresultStatus(r.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(r.r, part);
}

QList<QStringList> ServerSession::rows(const QString &sql, const QStringList &values) const
{
    const Result r{run(sql, values)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        throw failure(r.r, {});
    QList<QStringList> out;
    for (int row = 0; row < PQntuples(r.r); ++row) {
        QStringList line;
        for (int column = 0; column < PQnfields(r.r); ++column)
            line << (PQgetisnull(r.r, row, column)
                         ? QString()
                         : m_charset.decodeSession(QByteArrayView(PQgetvalue(r.r, row, column), PQgetlength(r.r, row, column))));
        out << line;
    }
    return out;
}

QHash<QString, QSet<QString>> ServerSession::tableColumns() const
{
    // From the catalog: the information schema's view of it takes many times longer.
    QHash<QString, QSet<QString>> out;
    for (const QStringList &row : rows("SELECT c.relname, a.attname FROM pg_catalog.pg_attribute a "
                                       "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                       "WHERE c.relnamespace = (SELECT oid FROM pg_catalog.pg_namespace "
                                       "WHERE nspname = current_schema()) AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                                       "AND a.attnum > 0 AND NOT a.attisdropped"))
        out[row.value(0)].insert(row.value(1));
    return out;
}

BackupError ServerSession::failure(PGresult *result, const QString &part) const
{
    const QByteArray state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    QString said = m_charset.decodeSession(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn)).trimmed();
    if (said.isEmpty())
        said = m_charset.decodeSession(PQerrorMessage(m_conn)).trimmed();
    // A text the database's encoding has no letter for (or, for unchecked
    // bytes, none of its own letters): the file cannot be restored into it.
    if ((state == "22P05" || state == "22021") && !part.isEmpty())
        return BackupError(QString("数据恢复失败：备份文件中%1有数据库的字符编码 %2 无法保存的文字。\n%3")
                               .arg(part, databaseEncoding(), said));
    return BackupError("数据恢复失败：" + said);
}

} // namespace backup
