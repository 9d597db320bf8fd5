#pragma once
#include "ServerSession.h"

#include "frame/ConnectionSettings.h"

#include <QString>

#include <memory>

namespace backup {

// How far an index that a session of DbKeeper builds has got, as the server
// tells another session of the same login (the session that builds it
// cannot be asked while it works). It logs in only when first asked, as
// only a long build is watched, and never stops the work it watches: where
// the server cannot be asked, the part is not known.
class IndexBuildWatch {
public:
    IndexBuildWatch(frame::ConnectionSettings server, const QString &database, int pid);

    // The part done of the index the session builds now, from 0 to 1; -1
    // when it builds none or that is not known.
    double part();
    // The server's process of the session that watched, 0 when none did.
    int watcherPid() const { return m_watcherPid; }

private:
    frame::ConnectionSettings m_server;
    int m_pid;
    std::unique_ptr<ServerSession> m_session;
    bool m_failed = false;
    int m_watcherPid = 0;
};

} // namespace backup
