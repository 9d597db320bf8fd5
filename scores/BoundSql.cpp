/*
 * Builds bound lists for IN (...) and runs a BoundSql through the frame database helpers, passing
 * its text and binds together.
 */
#include "BoundSql.h"
#include "frame/Database.h"

namespace scores {

BoundSql BoundSql::list(const QStringList &values)
{
    QStringList marks;
    QVariantList binds;
    for (const QString &v : values) {
        marks << QStringLiteral("?");
        binds << v;
    }
    return {marks.join(QStringLiteral(", ")), binds};
}

BoundSql BoundSql::listOr(const QStringList &values, const BoundSql &select)
{
    // An empty list yields a select with no rows, so IN (...) matches nothing and stays valid SQL.
    if (values.isEmpty())
        return "SELECT NULL WHERE 1 = 0";
    return values.size() <= 2000 ? list(values) : select;
}

QSqlQuery BoundSql::exec(const QSqlDatabase &db) const { return frame::exec(db, m_text, m_binds); }

void BoundSql::forEachRow(const QSqlDatabase &db, const std::function<void(const frame::RowValues &)> &row) const
{
    frame::forEachRow(db, m_text, m_binds, row);
}

} // namespace scores
