#include "InsertRows.h"
#include "Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace frame {

namespace {

// Rows per statement. On a server, 2,000 bound values or fewer (well below its
// limit) save round trips. SQLite has none to save, and its driver looks up
// each value's name in a list as long as the values of the statement, so
// there a statement holds few.
int chunkRows(const QSqlDatabase &db, int columns)
{
    const int values = Database::engine(db) == Engine::Postgres ? 2000 : 50;
    return qMax(1, values / qMax(1, columns));
}

} // namespace

void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    const QString head = "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES ";
    const QString one = "(" + QStringList(columns.size(), QStringLiteral("?")).join(", ") + ")";
    const int chunk = chunkRows(db, int(columns.size()));
    // Full chunks share one prepared statement (preparing is most of a small
    // statement's cost); the last, shorter one gets its own.
    std::optional<QSqlQuery> full;
    for (qsizetype start = 0; start < rows.size(); start += chunk) {
        const qsizetype count = qMin<qsizetype>(chunk, rows.size() - start);
        const QString sql = head + QStringList(count, one).join(", ");
        QVariantList binds;
        binds.reserve(count * columns.size());
        for (qsizetype r = start; r < start + count; ++r) {
            Q_ASSERT(rows[r].size() == columns.size());
            binds += rows[r];
        }
        if (count < chunk || !full) {
            QSqlQuery q = exec(db, sql, binds);
            if (count == chunk)
                full = std::move(q);
            continue;
        }
        for (int i = 0; i < binds.size(); ++i)
            full->bindValue(i, binds[i]);
        if (!full->exec())
            throw statementError(db, full->lastError(), sql);
    }
}

} // namespace frame
