/*
 * Wraps one libpq connection in non-blocking mode. Every query goes send, then flush, then
 * awaitInput, then PQgetResult, and each wait polls in 100 ms ticks and calls m_waiting on each
 * quiet tick. Texts and values are encoded, and results decoded, through m_charset, which starts
 * as UTF-8 and is replaced by useDumpText. Errors become BackupError through failure and
 * clerkServerText. execAll sends statements in pipeline batches of 200.
 */
#include "ServerSession.h"
#include "BackupError.h"
#include "ServerLogin.h"

#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <optional>

#include <vector>

namespace backup {

namespace {

// Owns a PGresult for the scope and clears it at the end. PQclear accepts null, so a failed run is
// covered too.
struct Result {
    ~Result() { PQclear(r); }
    PGresult *r;
};

// What a code of the server means, for a message whose words cannot be read.
QString meaningOf(const QByteArray &state)
{
    // These meanings are used only when the server's own words came through unreadable.
    static const QHash<QByteArray, QString> known{
        {"42501", QStringLiteral("登录名没有所需的权限")},
        {"55006", QStringLiteral("数据库正被其他程序使用")},
        {"55P03", QStringLiteral("等待其他程序释放锁时超时")},
        {"57014", QStringLiteral("语句执行被中止")},
        {"53100", QStringLiteral("数据库服务器的磁盘空间不足")},
        {"53200", QStringLiteral("数据库服务器的内存不足")},
        {"22021", QStringLiteral("文字不是所写明的字符编码")},
        {"22P05", QStringLiteral("文字无法转换为数据库的字符编码")},
        {"23505", QStringLiteral("数据中有重复的键值")},
        {"23502", QStringLiteral("数据中有不允许为空的列为空")},
        {"23503", QStringLiteral("数据不符合外键约束")},
        {"23514", QStringLiteral("数据不符合检查约束")},
        {"42P07", QStringLiteral("要建立的对象已经存在")},
        {"2BP01", QStringLiteral("有其他对象依赖于要删除的对象")},
    };
    if (const auto it = known.constFind(state); it != known.constEnd())
        return *it;
    // Any SQLSTATE of class 08 is a connection exception.
    if (state.startsWith("08"))
        return QStringLiteral("与数据库服务器的连接中断");
    return QStringLiteral("数据库服务器报告错误");
}

} // namespace

QString clerkServerText(const QString &said, const QByteArray &state)
{
    const QString shown = shownServerText(said);
    // A database whose character classes are those of plain ASCII writes the
    // server's Chinese words as question marks.
    static const QRegularExpression unreadable(QStringLiteral("\\?\\?"));
    // When no code is given, the text is kept even if it is unreadable, since nothing better can
    // replace it.
    if (state.isEmpty() || !unreadable.match(shown).hasMatch())
        return shown;
    // For example, an unreadable text with code 55006 becomes that code's meaning followed by the
    // code in brackets.
    return QString("%1（错误代码 %2）").arg(meaningOf(state), QString::fromLatin1(state));
}

// `owned` decides whether the destructor finishes the connection. The charset starts as UTF8,
// matching the client_encoding set at login.
ServerSession::ServerSession(pg_conn *conn, bool owned)
    : m_conn(conn), m_owned(owned), m_charset({}, "UTF8", conn)
{
    if (!m_conn)
        throw BackupError("数据恢复失败：无法使用数据库连接。");
    // Waited for here, not inside the client library.
    PQsetnonblocking(m_conn, 1);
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

int ServerSession::serverVersion() const { return PQserverVersion(m_conn); }

int ServerSession::backendPid() const { return PQbackendPID(m_conn); }

// The charset is rebuilt for the dump. The client encoding is changed only when the session's
// encoding differs from UTF8, which is already in force.
void ServerSession::useDumpText(const QString &file, const QByteArray &encoding)
{
    m_charset = DumpCharset(file, encoding, m_conn, keepsBytes());
    if (m_charset.sessionEncoding() == "UTF8")
        return;
    if (PQsetClientEncoding(m_conn, m_charset.sessionEncoding().constData()) != 0)
        throw BackupError("数据恢复失败：" + shownServerText(QString::fromUtf8(PQerrorMessage(m_conn))));
}

// Returns true once libpq's output buffer is empty and false on any failure. While it waits it
// also reads input, so a server blocked on a full reply cannot block this side's sending.
bool ServerSession::flush() const
{
    for (;;) {
        const int left = PQflush(m_conn);
        if (left == 0)
            return true;
        if (left < 0)
            return false;
        pollfd socket{PQsocket(m_conn), POLLIN | POLLOUT, 0};
        const int ready = ::poll(&socket, 1, 100);
        // An interrupted poll (EINTR) is retried rather than treated as a failure.
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && m_waiting)
            m_waiting();
        // The server's answers are taken in meanwhile, so that neither side waits for the other.
        if (ready > 0 && (socket.revents & POLLIN) && !PQconsumeInput(m_conn))
            return false;
    }
}

// Returns once a whole result can be read without blocking, or false when flushing, polling or
// reading fails.
bool ServerSession::awaitInput() const
{
    if (!flush())
        return false;
    while (PQisBusy(m_conn)) {
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        const int ready = ::poll(&socket, 1, 100);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && m_waiting)
            m_waiting();
        if (ready > 0 && !PQconsumeInput(m_conn))
            return false;
    }
    return true;
}

PGresult *ServerSession::nextResult() const
{
    // A connection that failed leaves the client library's own result.
    awaitInput();
    return PQgetResult(m_conn);
}

// A null QString becomes an SQL NULL parameter. The pointers are taken only after `bytes` is
// complete, so no later push_back can move them. Types are left for the server to infer.
bool ServerSession::send(const QString &sql, const QStringList &values) const
{
    const QByteArray text = m_charset.encode(sql);
    std::vector<QByteArray> bytes;
    std::vector<const char *> pointers;
    for (const QString &v : values)
        bytes.push_back(v.isNull() ? QByteArray() : m_charset.encode(v));
    for (qsizetype i = 0; i < values.size(); ++i)
        pointers.push_back(values[i].isNull() ? nullptr : bytes[size_t(i)].constData());
    // One statement each: the server's extended protocol refuses a text of several.
    return PQsendQueryParams(m_conn, text.constData(), int(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0)
           == 1;
}

// Returns the first result, or null when the statement could not be sent.
PGresult *ServerSession::start(const QString &sql, const QStringList &values) const
{
    return send(sql, values) ? nextResult() : nullptr;
}

// Reading the remaining results until null leaves the connection ready for the next command, and
// only the first result is returned.
PGresult *ServerSession::run(const QString &sql, const QStringList &values) const
{
    PGresult *first = start(sql, values);
    // The rest, up to the end of the statement's answer.
    if (first)
        while (PGresult *more = nextResult())
            PQclear(more);
    return first;
}

// In non-blocking mode PQputCopyData returns 0 when it cannot queue the data. The buffer is then
// flushed and the call retried. failure(nullptr) takes the connection's message.
void ServerSession::putCopyData(QByteArrayView bytes) const
{
    for (;;) {
        const int put = PQputCopyData(m_conn, bytes.data(), int(bytes.size()));
        if (put == 1)
            return;
        // The client library's buffer is full: sent on first.
        if (put < 0 || !flush())
            throw failure(nullptr, {});
    }
}

// A non-null `failed` makes the server abort the copy with that message. Returns the copy's final
// result, or null when the end could not be sent.
PGresult *ServerSession::endCopy(const char *failed) const
{
    for (;;) {
        const int put = PQputCopyEnd(m_conn, failed);
        if (put == 1)
            break;
        if (put < 0 || !flush())
            return nullptr;
    }
    return nextResult();
}

bool ServerSession::tryExec(const QString &sql, QString *error, QByteArray *state) const
{
    // A null result reads as a fatal error with no code, so a send failure returns false with an
    // empty state.
    const Result r{run(sql, {})};
    const ExecStatusType status = PQresultStatus(r.r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return true;
    const QByteArray code = PQresultErrorField(r.r, PG_DIAG_SQLSTATE);
    if (error)
        *error = clerkServerText(m_charset.decodeSession(PQresultErrorMessage(r.r)), code);
    if (state)
        *state = code;
    return false;
}

void ServerSession::exec(const QString &sql, const QString &part) const
{
    const Result r{run(sql, {})};
    const ExecStatusType status = PQresultStatus(r.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(r.r, part);
}

void ServerSession::execAll(const QStringList &statements, const QString &part,
                            const std::function<void(qsizetype)> &done) const
{
    // In batches, so that neither the statements sent nor their answers
    // pile up without bound.
    constexpr qsizetype batch = 200;
    // For example, 450 statements run as batches covering 0–199, 200–399 and 400–449. The batches
    // before a failure have already run.
    for (qsizetype first = 0; first < statements.size(); first += batch) {
        const qsizetype end = std::min(statements.size(), first + batch);
        // Pipeline mode can be entered only while the connection is idle, which the fully drained
        // earlier batches ensure.
        if (PQenterPipelineMode(m_conn) != 1)
            throw failure(nullptr, part);
        for (qsizetype i = first; i < end; ++i)
            if (!send(statements[i], {})) {
                const BackupError why = failure(nullptr, part);
                PQexitPipelineMode(m_conn);
                throw why;
            }
        if (PQpipelineSync(m_conn) != 1)
            throw failure(nullptr, part);
        // Only the first failure is kept. The server aborts the statements after it in the batch,
        // and `done` is no longer called. For example, if the 5th of a batch fails, `done` reports
        // 1 to 4, the rest is drained, then it throws.
        std::optional<BackupError> failed;
        for (qsizetype i = first; i < end; ++i) {
            // Each statement's result, then a null that ends it.
            PGresult *r = nextResult();
            if (!r)
                throw failure(nullptr, part);
            for (; r; r = nextResult()) {
                const ExecStatusType status = PQresultStatus(r);
                if (status == PGRES_FATAL_ERROR && !failed)
                    failed = failure(r, part);
                PQclear(r);
            }
            if (!failed && done)
                done(i + 1);
        }
        // The end of the batch.
        while (PGresult *r = nextResult()) {
            const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (synced)
                break;
        }
        // The pipeline is left before any throw, so the session is back in normal mode for the
        // caller.
        PQexitPipelineMode(m_conn);
        if (failed)
            throw *failed;
    }
}

QList<QStringList> ServerSession::rows(const QString &sql, const QStringList &values) const
{
    const Result r{run(sql, values)};
    // A statement that returns no rows, such as a plain command, also throws here.
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        throw failure(r.r, {});
    QList<QStringList> out;
    // A NULL becomes a null QString, and any other value is decoded from the session's encoding.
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
    // attnum > 0 excludes system columns. Sequences are not among the kinds, so only tables, views
    // and foreign tables appear.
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
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    QString said;
    if (result) {
        // The server's words at their plain length, whatever the session asked for.
        char *plain = PQresultVerboseErrorMessage(result, PQERRORS_DEFAULT, PQSHOW_CONTEXT_NEVER);
        said = m_charset.decodeSession(plain ? plain : "").trimmed();
        PQfreemem(plain);
    }
    // With no result, or an empty message, the connection's own message is used.
    if (said.isEmpty())
        said = m_charset.decodeSession(PQerrorMessage(m_conn)).trimmed();
    said = clerkServerText(said, state);
    // A text the database's encoding has no letter for (or, for unchecked
    // bytes, none of its own letters): the file cannot be restored into it.
    if ((state == "22P05" || state == "22021") && !part.isEmpty())
        return BackupError(QString("数据恢复失败：备份文件中%1有数据库的字符编码 %2 无法保存的文字。\n%3")
                               .arg(part, databaseEncoding(), said));
    return BackupError("数据恢复失败：" + said);
}

} // namespace backup
