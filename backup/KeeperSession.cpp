/*
 * Builds the -c options that turn off the server's time limits for a DbKeeper session, adding the
 * two newer limits only where the server version has them.
 */
#include "KeeperSession.h"

namespace backup {

QStringList keeperSessionSettings(int serverVersion)
{
    QStringList out{QStringLiteral("-c statement_timeout=0"), QStringLiteral("-c lock_timeout=0"),
                    QStringLiteral("-c idle_in_transaction_session_timeout=0")};
    // For example, 150004 gets idle_session_timeout but not transaction_timeout.
    if (serverVersion >= kIdleSessionTimeoutSince)
        out << QStringLiteral("-c idle_session_timeout=0");
    if (serverVersion >= kTransactionTimeoutSince)
        out << QStringLiteral("-c transaction_timeout=0");
    out << QStringLiteral("-c default_transaction_read_only=off") << QStringLiteral("-c DateStyle=ISO")
        << QStringLiteral("-c IntervalStyle=postgres") << QStringLiteral("-c client_min_messages=warning");
    return out;
}

} // namespace backup
