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

QSqlQuery BoundSql::exec(const QSqlDatabase &db) const { return frame::exec(db, m_text, m_binds); }

} // namespace scores
