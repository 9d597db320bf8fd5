#pragma once
#include <QString>

namespace scores {

// A typed text as it is bound: trimmed, and never a null string, which the SQL
// drivers would bind as NULL (an empty group must compare equal to '').
inline QString boundText(const QString &typed)
{
    const QString t = typed.trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

} // namespace scores
