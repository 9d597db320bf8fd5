/*
 * Prepares the statement on the shared database, binds its values in order and executes it,
 * turning a prepare or exec failure into frame::DbError, then hands the executed query to the
 * model.
 */
#include "GridQuery.h"
#include "frame/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace evaluation {

void openModel(QSqlQueryModel *model, const SqlText &query)
{
    QSqlQuery q(frame::Database::db());
    if (!q.prepare(query.sql))
        throw frame::DbError(q.lastError().text(), query.sql);
    for (const QVariant &v : query.binds)
        q.addBindValue(v);
    if (!q.exec())
        throw frame::DbError(q.lastError().text(), query.sql);
    model->setQuery(std::move(q));
}

} // namespace evaluation
