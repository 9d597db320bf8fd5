#pragma once
#include "Progress.h"
#include "ServerSession.h"

#include "frame/ConnectionSettings.h"

#include <QString>

#include <memory>

namespace backup {

// Logs in to `database` on the server `server` names, with its login and
// password, and leaves again, before a backup or restore starts its work.
// Throws BackupError with `failed` and, for a password that is missing or
// not the login's, the clerk's words naming the login, whatever language the
// server speaks; for any other failure (no server there, no such database)
// the server's or the client library's text. The window stays alive while
// the server is waited for (`progress`), at most 15 seconds. Returns the
// session, for the work that follows on that database.
std::unique_ptr<ServerSession> requireServerLogin(const frame::ConnectionSettings &server, const QString &database, const QString &failed,
                        const Progress &progress = {});

} // namespace backup
