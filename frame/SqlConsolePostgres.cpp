// The SQL console on PostgreSQL, through libpq on the console's own session:
// each statement is sent without waiting for it, its rows come one at a time
// (so the limits hold whatever the server sends), and the window is kept alive
// meanwhile, so the operator can stop it. A read-only operator's statements
// run only inside a read-only transaction, each sent through the extended
// protocol, which carries exactly one statement.
#include "SqlConsoleRun.h"

#include <QDate>
#include <QSqlError>

#include <libpq-fe.h>
#include <poll.h>

#include <memory>
#include <optional>

namespace frame::sqlconsole {

namespace {

struct ResultFree {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Type numbers of the server's built-in types that the grid shows as numbers, dates and bytes.
enum : Oid { kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
             kDate = 1082, kNumeric = 1700 };

QVariant valueOf(const PGresult *r, int field)
{
    if (PQgetisnull(r, 0, field))
        return {};
    const char *text = PQgetvalue(r, 0, field);
    switch (PQftype(r, field)) {
    case kBool: return QVariant(text[0] == 't');
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return QVariant(QByteArray(text).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        bool ok = false;
        const double number = QByteArray(text).toDouble(&ok);
        return ok ? QVariant(number) : QVariant(QString::fromUtf8(text));
    }
    case kDate: {
        const QDate date = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(QString::fromUtf8(text));
    }
    case kBytea: {
        size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    default: return QString::fromUtf8(text, PQgetlength(r, 0, field));
    }
}

// A statement the server refused. It becomes the operator's DbError only once
// the console is done with the connection: telling a lost connection opens it
// anew, which ends the old one.
struct ServerError {
    QSqlError error;
    QString sql;
};

class Statement {
public:
    Statement(PGconn *conn, Watch &watch) : m_conn(conn), m_watch(watch) {}

    // Sends one statement: through the extended protocol (`single`), which
    // the server refuses for a text of several statements, or as plain text.
    // Collects its results; throws ServerError when the server refuses it,
    // DbError when the console stopped it.
    void run(const QString &sql, bool single, ShownRows &shown, SqlRun &result)
    {
        m_watch.restart();
        m_cancelSent = false;
        m_rolledBack = false;
        const QByteArray text = sql.toUtf8();
        const int sent = single ? PQsendQueryParams(m_conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                                : PQsendQuery(m_conn, text.constData());
        if (!sent)
            throw connectionError(sql);
        PQsetSingleRowMode(m_conn);

        bool collecting = false;
        std::optional<ServerError> failure;
        while (Result r = next()) {
            switch (PQresultStatus(r.get())) {
            case PGRES_SINGLE_TUPLE:
                if (m_watch.stop() == Stop::Truncated)
                    break;
                if (!collecting) {
                    shown.begin(columnsOf(r.get()));
                    collecting = true;
                }
                if (!shown.add(rowOf(r.get()), bytesOf(r.get()))) {
                    m_watch.stopForLimit();
                    sendCancel();
                }
                break;
            case PGRES_TUPLES_OK:
                if (m_watch.stop() != Stop::Truncated) {
                    if (!collecting)
                        shown.begin(columnsOf(r.get()));
                    shown.end();
                }
                collecting = false;
                break;
            case PGRES_COMMAND_OK:
                if (!result.isQuery)
                    result.count += QByteArray(PQcmdTuples(r.get())).toLongLong();
                m_rolledBack = m_rolledBack || qstrcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0;
                break;
            case PGRES_COPY_OUT:
                skipCopyOut();
                break;
            case PGRES_COPY_IN:
                PQputCopyEnd(m_conn, "the console sends no data");
                break;
            case PGRES_FATAL_ERROR:
                if (!failure)
                    failure = ServerError{errorOf(r.get()), sql};
                break;
            default: break;
            }
        }
        if (m_watch.stop() == Stop::Truncated) {
            shown.end(); // the server's answer to the console's own stop is no error
        } else if (failure) {
            // 57014: stopped on the operator's word, by the console's clock or by the server's.
            if (m_watch.stop() == Stop::Cancelled)
                throw m_watch.stoppedError(sql);
            if (m_watch.stop() == Stop::TimedOut || failure->error.nativeErrorCode() == QLatin1String("57014"))
                throw DbError(SqlConsole::timedOutMessage(m_watch.timeLimit()), sql);
            throw *failure;
        }
        if (PQstatus(m_conn) == CONNECTION_BAD)
            throw connectionError(sql);
    }

    // Whether the server answered the last statement with a rollback.
    bool rolledBack() const { return m_rolledBack; }

    // Has the server read the text without running it: throws ServerError
    // with the server's words when it cannot read it (a comment or a quote
    // left open).
    void parseOnly(const QString &sql)
    {
        const Result r(PQprepare(m_conn, "", sql.toUtf8().constData(), 0, nullptr));
        if (!r)
            throw connectionError(sql);
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw ServerError{errorOf(r.get()), sql};
    }

    // A small statement of the console's own, run to its end.
    Result exec(const char *sql, bool single = false)
    {
        return Result(single ? PQexecParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) : PQexec(m_conn, sql));
    }
    // The same, for a statement that must succeed; throws ServerError otherwise.
    void command(const char *sql)
    {
        const Result r = exec(sql);
        if (!r)
            throw connectionError(QString::fromLatin1(sql));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw ServerError{errorOf(r.get()), QString::fromLatin1(sql)};
    }

private:
    // The next result of the statement, waiting without blocking the window;
    // null when the statement is done.
    Result next()
    {
        while (PQisBusy(m_conn)) {
            pollfd socket{PQsocket(m_conn), POLLIN, 0};
            ::poll(&socket, 1, 20);
            if (!PQconsumeInput(m_conn))
                break;
            if (m_watch.mustStop())
                sendCancel();
        }
        return Result(PQgetResult(m_conn));
    }

    void skipCopyOut()
    {
        for (;;) {
            char *buffer = nullptr;
            const int n = PQgetCopyData(m_conn, &buffer, 1);
            if (buffer)
                PQfreemem(buffer);
            if (n == -1 || n == -2)
                return;
            if (n == 0) {
                pollfd socket{PQsocket(m_conn), POLLIN, 0};
                ::poll(&socket, 1, 20);
                if (!PQconsumeInput(m_conn))
                    return;
                if (m_watch.mustStop())
                    sendCancel();
            }
        }
    }

    void sendCancel()
    {
        if (m_cancelSent)
            return;
        m_cancelSent = true;
        if (PGcancel *cancel = PQgetCancel(m_conn)) {
            char why[256];
            PQcancel(cancel, why, sizeof why);
            PQfreeCancel(cancel);
        }
    }

    static QStringList columnsOf(const PGresult *r)
    {
        QStringList out;
        for (int c = 0; c < PQnfields(r); ++c)
            out << QString::fromUtf8(PQfname(r, c));
        return out;
    }
    static QVariantList rowOf(const PGresult *r)
    {
        QVariantList row;
        row.reserve(PQnfields(r));
        for (int c = 0; c < PQnfields(r); ++c)
            row << valueOf(r, c);
        return row;
    }
    static qint64 bytesOf(const PGresult *r)
    {
        qint64 bytes = 0;
        for (int c = 0; c < PQnfields(r); ++c)
            bytes += 2 * qint64(PQgetlength(r, 0, c)) + 16;
        return bytes;
    }

    static QSqlError errorOf(const PGresult *r)
    {
        return QSqlError(QString(), QString::fromUtf8(PQresultErrorMessage(r)).trimmed(), QSqlError::StatementError,
                         QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)));
    }

    ServerError connectionError(const QString &sql) const
    {
        return {QSqlError(QString(), QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), QSqlError::ConnectionError,
                          QStringLiteral("08006")),
                sql};
    }

    PGconn *m_conn;
    Watch &m_watch;
    bool m_cancelSent = false;
    bool m_rolledBack = false;
};

// A full operator's statement. Inside his open transaction it runs after a
// savepoint of the console's: stopped at the limits, which cancels it on the
// server, it is undone back to that savepoint and his transaction goes on with
// the work before it. Statements that end a transaction or handle savepoints
// run without one, so the console never releases or outlives one of his; so
// do settings, which return no rows, and some of which (SET TRANSACTION) the
// server takes only outside a savepoint.
//
// The server ends a transaction with a rollback on its own: for a COMMIT
// after a statement of the transaction failed, and for a statement that
// failed and ended the transaction (PREPARE TRANSACTION). A COMMIT then
// commits nothing, with no more than a warning, which the console tells the
// operator in his words. `transactionLost` remembers the second case until
// his COMMIT, ROLLBACK or next transaction.
void runFullOperatorStatement(Statement &statement, PGconn *conn, const QString &sql, ShownRows &shown, SqlRun &result,
                              bool &transactionLost)
{
    static const QStringList transactionWords{"BEGIN",     "START",   "COMMIT",  "END", "ROLLBACK",
                                              "ABORT",     "SAVEPOINT", "RELEASE", "PREPARE", "SET"};
    const QStringList words = leadingWords(sql, Engine::Postgres, 2);
    const QString word = words.value(0);
    const PGTransactionStatusType before = PQtransactionStatus(conn);
    const bool guarded = before == PQTRANS_INTRANS && !transactionWords.contains(word);
    const bool commits = (word == u"COMMIT" && words.value(1) != u"PREPARED") || word == u"END";
    // A statement outside any transaction shows the operator that his last one is over.
    if (before == PQTRANS_IDLE && !commits)
        transactionLost = false;
    if (guarded)
        statement.command("SAVEPOINT sqlconsole_limit");
    try {
        statement.run(sql, false, shown, result);
    } catch (const ServerError &) {
        if (before != PQTRANS_IDLE && PQtransactionStatus(conn) == PQTRANS_IDLE)
            transactionLost = true;
        throw;
    }
    if (guarded && result.truncated && PQtransactionStatus(conn) == PQTRANS_INERROR)
        statement.command("ROLLBACK TO SAVEPOINT sqlconsole_limit");
    if (guarded && PQtransactionStatus(conn) == PQTRANS_INTRANS)
        statement.command("RELEASE SAVEPOINT sqlconsole_limit");
    const bool lost = transactionLost;
    if (PQtransactionStatus(conn) != PQTRANS_IDLE || commits || word == u"ROLLBACK" || word == u"ABORT")
        transactionLost = false;
    // A ROLLBACK or ABORT after a failed statement is what the operator asked for.
    if (before == PQTRANS_INERROR && statement.rolledBack() && word != u"ROLLBACK" && word != u"ABORT")
        throw DbError(SqlConsole::transactionLostMessage(), sql);
    if (commits && before == PQTRANS_IDLE)
        throw DbError(lost ? SqlConsole::transactionLostMessage() : SqlConsole::nothingToCommitMessage(), sql);
}

// Whether the session's login could lift a read-only transaction's guard from
// inside a select (reading server files, large-object export, signalling the
// server), or reach files or other sessions through a membership.
bool privileged(const QSqlDatabase &session)
{
    return scalar(session, "SELECT rolsuper OR pg_has_role(session_user, 'pg_read_server_files', 'MEMBER') "
                           "OR pg_has_role(session_user, 'pg_write_server_files', 'MEMBER') "
                           "OR pg_has_role(session_user, 'pg_execute_server_program', 'MEMBER') "
                           "OR pg_has_role(session_user, 'pg_signal_backend', 'MEMBER') "
                           "FROM pg_roles WHERE rolname = session_user")
        .toBool();
}

} // namespace

void runOnPostgres(const QSqlDatabase &session, const QString &unfinished, const QStringList &statements,
                   bool readOnly, Watch &watch, SqlRun &result, bool &transactionLost)
{
    if (readOnly && privileged(session))
        throw DbError(QStringLiteral("本系统连接数据库所用的账号权限过高（超级用户），只读用户不能在此执行语句。"
                                     "请管理员在 deploy.ini 中改用普通数据库账号。"),
                      {});
    PGconn *conn = serverConnection(session);
    if (!conn)
        throw DbError(QStringLiteral("无法使用数据库连接。"), {});
    Statement statement(conn, watch);
    ShownRows shown(result);
    try {
        // The server reads a whole text before it runs any of it: one that
        // ends inside a comment or a quote runs nothing and is refused with
        // the server's own words.
        if (!unfinished.isEmpty())
            statement.parseOnly(unfinished);
        // A statement stopped at the limits ends the text: nothing after it runs.
        if (!readOnly) {
            for (const QString &sql : statements) {
                runFullOperatorStatement(statement, conn, sql, shown, result, transactionLost);
                if (result.truncated)
                    return;
            }
            return;
        }
        statement.command("BEGIN TRANSACTION READ ONLY");
        try {
            for (const QString &sql : statements) {
                // Each statement runs only in the read-only transaction: a
                // text that ended it (COMMIT, ROLLBACK) or made it writable
                // runs no further. The check reads, so the transaction has
                // begun its work and can no longer be made writable.
                const Result guard =
                    statement.exec("SELECT pg_catalog.current_setting('transaction_read_only')", true);
                if (PQresultStatus(guard.get()) != PGRES_TUPLES_OK || PQntuples(guard.get()) != 1
                    || qstrcmp(PQgetvalue(guard.get(), 0, 0), "on") != 0 || PQtransactionStatus(conn) != PQTRANS_INTRANS)
                    throw DbError(QStringLiteral("只读用户的语句只能在只读事务中执行，其余语句没有执行。"), sql);
                statement.run(sql, true, shown, result);
                // Stopping it ended the transaction's work; the rows read stand.
                if (result.truncated)
                    break;
            }
        } catch (...) {
            statement.exec("ROLLBACK");
            throw;
        }
        statement.exec("ROLLBACK");
    } catch (const ServerError &e) {
        // Only now, with the connection no longer in use, may a lost one be opened anew.
        throw statementError(session, e.error, e.sql);
    }
}

} // namespace frame::sqlconsole
