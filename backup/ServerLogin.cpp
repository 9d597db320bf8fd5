#include "ServerLogin.h"
#include "BackupError.h"
#include "KeeperSession.h"

#include "frame/ServerOptions.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

namespace backup {

namespace {

constexpr int waitSeconds = 15;

// A server's refusal as libpq words it at full length: "<severity>:  <SQLSTATE>:
// <text>", the code the same in every language the server may speak.
const QRegularExpression &serverCode()
{
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    return code;
}

// What the clerk is shown of a failure: the server's first line without its
// code, or all the client library says.
QString shownText(const QString &said)
{
    const QRegularExpressionMatch m = serverCode().match(said);
    if (!m.hasMatch())
        return said;
    QString text = said;
    text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(":  "));
    return text.section(u'\n', 0, 0).trimmed();
}

struct Connection {
    ~Connection() { PQfinish(conn); }
    PGconn *conn = nullptr;
};

} // namespace

std::unique_ptr<ServerSession> requireServerLogin(const frame::ConnectionSettings &server, const QString &database, const QString &failed,
                        const Progress &progress)
{
    const QByteArray host = server.host().toUtf8(), port = QByteArray::number(server.port()),
                     user = server.userId.toUtf8(), password = server.password.toUtf8(), name = database.toUtf8(),
                     options = frame::serverOptions(keeperSessionSettings()).toUtf8();
    // DbKeeper's own statements and names are UTF-8, whatever encoding the
    // clerk's environment gives the client.
    const char *keywords[] = {"host", "port", "user", "password", "dbname", "options", "client_encoding", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), password.constData(),
                            name.constData(), options.constData(), "UTF8", nullptr};
    Connection c;
    c.conn = PQconnectStartParams(keywords, values, 0);
    if (!c.conn)
        throw BackupError(failed + "内存不足。");
    // The server's refusals with their codes, whatever its language.
    PQsetErrorVerbosity(c.conn, PQERRORS_VERBOSE);
    // Waited for here, not inside the client library, so that the window
    // repaints and shows that it waits.
    const QDeadlineTimer deadline{std::chrono::seconds(waitSeconds)};
    progress.stage(Stage::Connecting);
    PostgresPollingStatusType polled = PQstatus(c.conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED) {
        pollfd socket{PQsocket(c.conn), short(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, 100);
        if (ready == 0) {
            if (deadline.hasExpired())
                throw BackupError(failed + QString("数据库服务器 %1 在 %2 秒内没有应答。请检查服务器名称，"
                                                   "以及数据库服务器是否正常运行。")
                                               .arg(server.dataSource)
                                               .arg(waitSeconds));
            progress.alive();
            continue;
        }
        polled = PQconnectPoll(c.conn);
    }
    if (polled == PGRES_POLLING_OK) {
        auto session = std::make_unique<ServerSession>(c.conn, true);
        c.conn = nullptr;
        // The server's warnings are no business of the clerk's.
        session->exec("SET client_min_messages TO warning");
        return session;
    }
    if (PQconnectionNeedsPassword(c.conn))
        throw BackupError(failed + QString("没有填写登录名 %1 的密码，数据库服务器要求输入这个登录名的密码。"
                                           "请在密码框中输入后再试。")
                                       .arg(server.userId));
    const QString said = QString::fromUtf8(PQerrorMessage(c.conn)).trimmed();
    // The server says no more than this of a password it refused, or of a
    // login it does not have, so as not to tell the two apart.
    if (PQconnectionUsedPassword(c.conn) && serverCode().match(said).captured(1) == QLatin1String("28P01"))
        throw BackupError(failed + QString("登录名 %1 的密码不正确（或数据库服务器上没有这个登录名）。"
                                           "请输入这个登录名在数据库服务器上的密码后再试。")
                                       .arg(server.userId));
    throw BackupError(failed + shownText(said));
}

} // namespace backup
