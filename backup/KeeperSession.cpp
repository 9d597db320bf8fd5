#include "KeeperSession.h"

namespace backup {

QStringList keeperSessionSettings()
{
    return {QStringLiteral("-c statement_timeout=0"), QStringLiteral("-c lock_timeout=0"),
            QStringLiteral("-c idle_in_transaction_session_timeout=0"), QStringLiteral("-c idle_session_timeout=0")};
}

} // namespace backup
