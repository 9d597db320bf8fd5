#pragma once
// A statement prepared once and run again and again with new values, as a
// reading run stores sheet after sheet, each in its own commit.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

class QThread;

namespace frame {

class PreparedStatement {
public:
    PreparedStatement(const QSqlDatabase &db, const QString &sql) : m_db(db), m_sql(sql) {}
    // A run's last reference may go on a reader's worker thread: the prepared
    // statement is then handed back to the thread that prepared it, which alone
    // may touch the connection (the server is told to forget the statement).
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Runs the statement with these values, in order; throws DbError. After a
    // failure the next run prepares it again (on the connection opened anew
    // when it was lost).
    QSqlQuery &exec(const QVariantList &binds);

private:
    QSqlDatabase m_db;
    QString m_sql;
    std::optional<QSqlQuery> m_query;
    QThread *m_owner = nullptr;
};

} // namespace frame
