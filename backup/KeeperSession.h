#pragma once
#include <QStringList>

namespace backup {

// What every session of DbKeeper on a server sets as it starts, after the
// clerk's and the suite's options, for a server of `serverVersion` (as the
// server numbers itself: 150004 for 15.4): no time limit on a statement, a
// lock, a transaction, a transaction left idle or a session left idle, each
// where the server has it. A site may set such limits for its logins (ALTER
// ROLE ... SET statement_timeout) to keep the programs' queries short; a
// backup or restore of a school's database runs statements far longer than
// those, and may wait a moment for a lock, as the server's own dump and
// restore tools do. The programs keep the limits.
//
// A restore works inside the school's database, whose own settings (ALTER
// DATABASE ... SET) its sessions would take too: dates and intervals read in
// the forms a dump writes them, and a session that may write.
QStringList keeperSessionSettings(int serverVersion);

// The first server version, in that numbering, to have each limit.
inline constexpr int kIdleSessionTimeoutSince = 140000;
inline constexpr int kTransactionTimeoutSince = 170000;

} // namespace backup
