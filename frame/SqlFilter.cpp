/*
 * Each adder appends one bracketed condition and its values together, so the binds follow the
 * order of the "?" marks across all conditions; the typed-text adders trim first and add nothing
 * for blank input.
 */
#include "SqlFilter.h"
#include "Database.h"

namespace frame {

void SqlFilter::add(const QString &condition, const QVariantList &binds)
{
    m_conditions << QStringLiteral("(") + condition + QStringLiteral(")");
    m_binds << binds;
}

void SqlFilter::addEqual(const QString &column, const QString &typed)
{
    const QString t = typed.trimmed();
    if (!t.isEmpty())
        add(column + QStringLiteral(" = ?"), {t});
}

void SqlFilter::addValue(const QString &column, const QVariant &value) { add(column + QStringLiteral(" = ?"), {value}); }

void SqlFilter::addPrefix(const QString &column, const QString &typed, Wildcards wildcards)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return;
    // Kept uses the trimmed text as the pattern, so a typed % or _ still matches anything; Literal
    // runs it through likePrefix, paired with the ESCAPE backslash clause.
    if (wildcards == Wildcards::Kept)
        add(column + QStringLiteral(" LIKE ?"), {t + QLatin1Char('%')});
    else
        add(column + QStringLiteral(" LIKE ? ESCAPE '\\'"), {likePrefix(t) + QLatin1Char('%')});
}

void SqlFilter::addBetween(const QString &column, const QVariant &from, const QVariant &to)
{
    add(column + QStringLiteral(" BETWEEN ? AND ?"), {from, to});
}

} // namespace frame
