/*
 * Parses a typed count: blank gives a null int, and up to nine digits give a value that always
 * fits an int.
 */
#include "Refusal.h"

#include <algorithm>

namespace staff {

std::optional<QVariant> parseCount(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    // More than nine characters or any non-digit, such as a sign, a blank inside or a letter,
    // gives nullopt.
    if (t.size() > 9 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return QVariant(t.toInt());
}

} // namespace staff
