/*
 * Turns the two ini files into connection settings and works out from the DataSource text which
 * engine, host and port to use, along with the SQLite file path and a password-free description.
 * read() fills every field, falling back to its default when a file or key is missing, and keeps
 * the first ini error so that problem() reports it before checking the database name.
 */
#include "ConnectionSettings.h"
#include "IniFile.h"

#include <QDir>

namespace frame {

Engine ConnectionSettings::engine() const
{
    const QString s = dataSource.trimmed();
    // Comparing in any case means "(LOCAL)" also selects the embedded file, and so does an empty
    // text.
    return (s.isEmpty() || s.compare("(local)", Qt::CaseInsensitive) == 0) ? Engine::Sqlite : Engine::Postgres;
}

QString ConnectionSettings::host() const
{
    const QString s = dataSource.trimmed();
    // The port follows the last colon; colon > 0 keeps a text that starts with ":" whole as the
    // host, e.g. "db.school:6543" gives host "db.school", while ":6543" stays as the host.
    const int colon = s.lastIndexOf(':');
    QString h = colon > 0 ? s.left(colon) : s;
    // A TCP/IP connection must not fall back to a local socket.
    if (forceTcp() && h.compare("localhost", Qt::CaseInsensitive) == 0)
        h = "127.0.0.1";
    return h;
}

int ConnectionSettings::port() const
{
    const QString s = dataSource.trimmed();
    const int colon = s.lastIndexOf(':');
    bool ok = false;
    const int p = colon > 0 ? s.mid(colon + 1).toInt(&ok) : 0;
    // A missing, non-numeric, zero or negative port falls back to 5432, e.g. "db:abc" gives 5432.
    return ok && p > 0 ? p : 5432;
}

QString ConnectionSettings::sqliteFile(const QString &folder) const
{
    return QDir(folder).filePath(databaseName + ".db");
}

QString ConnectionSettings::describe(const QString &folder) const
{
    if (engine() == Engine::Sqlite)
        return sqliteFile(folder);
    return QString("%1@%2:%3/%4").arg(userId, host()).arg(port()).arg(databaseName);
}

QString ConnectionSettings::problem() const
{
    if (!readError.isEmpty())
        return readError;
    // The name becomes a file name beside the programs: it must stay a bare name.
    if (databaseName.contains('/') || databaseName.contains('\\') || databaseName.contains(".."))
        return QString("deploy.ini 中的数据库名 DataBaseName“%1”含有路径分隔符或“..”，请只写数据库的名称。").arg(databaseName);
    return {};
}

ConnectionSettings ConnectionSettings::read(const QString &folder)
{
    const QDir dir(folder);
    const IniFile deploy(dir.filePath("deploy.ini"));
    const IniFile kind(dir.filePath("ConnKind.ini"));
    ConnectionSettings s;
    s.databaseName = deploy.readString("DataBase", "DataBaseName", "edu_db");
    s.dataSource = deploy.readString("DataBase", "DataSource", "(local)");
    s.userId = deploy.readString("DataBase", "User ID", "sa");
    s.password = deploy.readString("DataBase", "Password", "");
    s.kindCode = kind.readString("Kind", "KindCode", "1");
    // The deploy.ini error takes precedence over the ConnKind.ini one; read() does not refuse
    // anything itself.
    s.readError = deploy.error().isEmpty() ? kind.error() : deploy.error();
    return s;
}

} // namespace frame
