/*
 * Keeps one forward-only query, prepared on the first exec and reused after that, with values
 * bound by position. A failed prepare throws and keeps nothing. A failed run drops the query so
 * the next exec prepares it again.
 */
#include "PreparedStatement.h"
#include "Database.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QThread>

namespace frame {

PreparedStatement::~PreparedStatement()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (m_query && app && m_owner == app->thread() && QThread::currentThread() != m_owner)
        QMetaObject::invokeMethod(app, [query = std::move(*m_query)] {}, Qt::QueuedConnection);
}

QSqlQuery &PreparedStatement::exec(const QVariantList &binds)
{
    if (!m_query) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(m_sql))
            throw statementError(m_db, q.lastError(), m_sql);
        m_query = std::move(q);
        m_owner = QThread::currentThread();
    }
    for (int i = 0; i < binds.size(); ++i)
        m_query->bindValue(i, binds[i]);
    if (!m_query->exec()) {
        const QSqlError error = m_query->lastError();
        m_query.reset();
        throw statementError(m_db, error, m_sql);
    }
    return *m_query;
}

} // namespace frame
