#pragma once
#include "Progress.h"
#include "ServerSession.h"

#include "frame/ConnectionSettings.h"

#include <QString>

#include <memory>

namespace backup {

// Logs in to `database` on the server `server` names, with its login and
// password, for the work of a backup or restore on it. Throws BackupError
// with `failed` and, for a password that is missing or not the login's, or a
// login without the right to connect to the database, the clerk's words
// naming the login, whatever language the server speaks; for any other
// failure (no server there) the server's or the client library's first line,
// without its code. The whole login, however the server answers, takes at
// most 15 seconds, and the window stays alive meanwhile (`progress`).
//
// The session starts with DbKeeper's own settings for the server's version
// (keeperSessionSettings); a server older than the newest limits is logged
// in to again without them.
//
// When `missing` is given and the server has no such database, returns null
// and sets it.
std::unique_ptr<ServerSession> requireServerLogin(const frame::ConnectionSettings &server, const QString &database,
                                                  const QString &failed, const Progress &progress = {},
                                                  bool *missing = nullptr);

// A server's message as the clerk reads it: its first line without the code
// and the place in the server's source that a full message gives
// ("错误:  42501: 创建数据库权限不够" becomes "错误:  创建数据库权限不够").
QString shownServerText(const QString &said);

} // namespace backup
