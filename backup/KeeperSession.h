#pragma once
#include <QStringList>

namespace backup {

// What every session of DbKeeper on a server sets as it starts, after the
// clerk's and the suite's options: no time limit on a statement, a lock, a
// transaction left idle or a session left idle. A site may set such limits
// for its logins (ALTER ROLE ... SET statement_timeout) to keep the programs'
// queries short; a backup or restore of a school's database runs statements
// far longer than those, and holds a session idle while another works, as
// the server's own dump and restore tools do. The programs keep the limits.
QStringList keeperSessionSettings();

} // namespace backup
