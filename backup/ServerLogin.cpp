#include "ServerLogin.h"
#include "BackupError.h"

#include <libpq-fe.h>

namespace backup {

void requireServerLogin(const frame::ConnectionSettings &server, const QString &database, const QString &failed)
{
    const QByteArray host = server.host().toUtf8(), port = QByteArray::number(server.port()),
                     user = server.userId.toUtf8(), password = server.password.toUtf8(), name = database.toUtf8();
    const char *keywords[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char *values[] = {host.constData(), port.constData(), user.constData(), password.constData(),
                            name.constData(), "15",             nullptr};
    PGconn *conn = PQconnectdbParams(keywords, values, 0);
    const bool ok = conn && PQstatus(conn) == CONNECTION_OK;
    const bool noPassword = conn && PQconnectionNeedsPassword(conn);
    // The server says no more than this of a password it refused, or of a
    // login it does not have, so as not to tell the two apart.
    const QString said = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
    const bool wrongPassword = conn && PQconnectionUsedPassword(conn)
                               && said.contains(QLatin1String("password authentication failed"));
    PQfinish(conn);
    if (ok)
        return;
    if (noPassword)
        throw BackupError(failed + QString("没有填写登录名 %1 的密码，数据库服务器要求输入这个登录名的密码。"
                                           "请在密码框中输入后再试。")
                                       .arg(server.userId));
    if (wrongPassword)
        throw BackupError(failed + QString("登录名 %1 的密码不正确（或数据库服务器上没有这个登录名）。"
                                           "请输入这个登录名在数据库服务器上的密码后再试。")
                                       .arg(server.userId));
    throw BackupError(failed + said);
}

} // namespace backup
