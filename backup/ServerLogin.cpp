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

QString codeOf(const QString &said) { return serverCode().match(said).captured(1); }

struct Connection {
    ~Connection() { PQfinish(conn); }
    PGconn *conn = nullptr;
};

// One attempt at logging in, with the settings of a server of `version`.
// Waited for here, not inside the client library, so that the window
// repaints and shows that it waits, and so that the bound holds however the
// server answers (a byte now and then does not keep it waiting).
void connectOnce(Connection &c, const frame::ConnectionSettings &server, const QString &database, int version,
                 const QDeadlineTimer &deadline, const QString &failed, const Progress &progress)
{
    const QByteArray host = server.host().toUtf8(), port = QByteArray::number(server.port()),
                     user = server.userId.toUtf8(), password = server.password.toUtf8(), name = database.toUtf8(),
                     options = frame::serverOptions(keeperSessionSettings(version)).toUtf8();
    // DbKeeper's own statements and names are UTF-8, whatever encoding the
    // clerk's environment gives the client.
    const char *keywords[] = {"host", "port", "user", "password", "dbname", "options", "client_encoding", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), password.constData(),
                            name.constData(), options.constData(), "UTF8", nullptr};
    PQfinish(c.conn);
    c.conn = PQconnectStartParams(keywords, values, 0);
    if (!c.conn)
        throw BackupError(failed + "内存不足。");
    // The server's refusals with their codes, whatever its language.
    PQsetErrorVerbosity(c.conn, PQERRORS_VERBOSE);
    PostgresPollingStatusType polled = PQstatus(c.conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (polled != PGRES_POLLING_OK && polled != PGRES_POLLING_FAILED) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            throw BackupError(failed + QString("数据库服务器 %1 在 %2 秒内没有应答。请检查服务器名称，"
                                               "以及数据库服务器是否正常运行。")
                                           .arg(server.dataSource)
                                           .arg(waitSeconds));
        pollfd socket{PQsocket(c.conn), short(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, int(std::min<qint64>(100, left)));
        progress.alive();
        if (ready != 0)
            polled = PQconnectPoll(c.conn);
    }
}

} // namespace

QString shownServerText(const QString &said)
{
    QString text = said.trimmed();
    const QRegularExpressionMatch m = serverCode().match(text);
    if (m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral(":  "));
    return m.hasMatch() ? text.section(u'\n', 0, 0).trimmed() : text;
}

std::unique_ptr<ServerSession> requireServerLogin(const frame::ConnectionSettings &server, const QString &database,
                                                  const QString &failed, const Progress &progress, bool *missing)
{
    const QDeadlineTimer deadline{std::chrono::seconds(waitSeconds)};
    progress.stage(Stage::Connecting);
    Connection c;
    // Most servers in use have every limit but the newest; an older one
    // refuses a setting it does not know, a newer one is asked again with it.
    int version = kIdleSessionTimeoutSince;
    connectOnce(c, server, database, version, deadline, failed, progress);
    if (PQstatus(c.conn) == CONNECTION_BAD && codeOf(QString::fromUtf8(PQerrorMessage(c.conn))) == u"42704") {
        version = kIdleSessionTimeoutSince - 1;
        connectOnce(c, server, database, version, deadline, failed, progress);
    }
    if (PQstatus(c.conn) == CONNECTION_OK && PQserverVersion(c.conn) >= kTransactionTimeoutSince) {
        version = PQserverVersion(c.conn);
        connectOnce(c, server, database, version, deadline, failed, progress);
    }
    if (PQstatus(c.conn) == CONNECTION_OK) {
        auto session = std::make_unique<ServerSession>(c.conn, true);
        c.conn = nullptr;
        return session;
    }
    if (PQconnectionNeedsPassword(c.conn))
        throw BackupError(failed + QString("没有填写登录名 %1 的密码，数据库服务器要求输入这个登录名的密码。"
                                           "请在密码框中输入后再试。")
                                       .arg(server.userId));
    const QString said = QString::fromUtf8(PQerrorMessage(c.conn)).trimmed();
    const QString code = codeOf(said);
    // The server says no more than this of a password it refused, or of a
    // login it does not have, so as not to tell the two apart.
    if (PQconnectionUsedPassword(c.conn) && code == u"28P01")
        throw BackupError(failed + QString("登录名 %1 的密码不正确（或数据库服务器上没有这个登录名）。"
                                           "请输入这个登录名在数据库服务器上的密码后再试。")
                                       .arg(server.userId));
    if (code == u"42501")
        throw BackupError(failed + QString("登录名 %1 没有连接数据库 %2 的权限。请数据库服务器的管理员"
                                           "给这个登录名连接这个数据库的权限（GRANT CONNECT）后再试。\n%3")
                                       .arg(server.userId, database, shownServerText(said)));
    if (code == u"3D000" && missing) {
        *missing = true;
        return nullptr;
    }
    throw BackupError(failed + shownServerText(said));
}

} // namespace backup
