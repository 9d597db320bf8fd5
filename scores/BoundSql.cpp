#include "BoundSql.h"
#include "frame/Database.h"

#include <QHash>
#include <QObject>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <memory>

namespace scores {

namespace {

// The statements one server connection keeps prepared, by text. A child of
// the connection's driver, so they end with it.
class KeptStatements : public QObject {
public:
    explicit KeptStatements(QSqlDriver *driver) : QObject(driver) {}

    static KeptStatements &of(const QSqlDatabase &db)
    {
        QSqlDriver *driver = db.driver();
        KeptStatements *kept = nullptr;
        for (QObject *child : driver->children())
            if ((kept = dynamic_cast<KeptStatements *>(child)) != nullptr)
                break;
        if (kept == nullptr)
            kept = new KeptStatements(driver);
        return *kept;
    }

    // The text's statement (prepared on its first use) run with the values;
    // null when it failed. A failed one is let go and the caller runs the
    // statement afresh, which reports the error if it is the statement's own:
    // a connection opened again is a new session, which knows none of the
    // statements prepared before.
    std::shared_ptr<QSqlQuery> run(const QSqlDatabase &db, const QString &text, const QVariantList &binds)
    {
        std::shared_ptr<QSqlQuery> &kept = m_byText[text];
        if (kept == nullptr) {
            kept = std::make_shared<QSqlQuery>(db);
            kept->setForwardOnly(true);
            if (!kept->prepare(text)) {
                m_byText.remove(text);
                return nullptr;
            }
        }
        for (int i = 0; i < binds.size(); ++i)
            kept->bindValue(i, binds[i]);
        if (!kept->exec()) {
            m_byText.remove(text);
            return nullptr;
        }
        return kept;
    }

private:
    QHash<QString, std::shared_ptr<QSqlQuery>> m_byText;
};

void handOut(QSqlQuery &q, const std::function<void(const QSqlQuery &)> &row)
{
    while (q.next())
        row(q);
}

} // namespace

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
    if (values.isEmpty())
        return "SELECT NULL WHERE 1 = 0";
    return values.size() <= 2000 ? list(values) : select;
}

QSqlQuery BoundSql::exec(const QSqlDatabase &db) const { return frame::exec(db, m_text, m_binds); }

void BoundSql::forEachRow(const QSqlDatabase &db, const std::function<void(const QSqlQuery &)> &row) const
{
    // SQLite prepares in the program itself, at little cost. Inside a
    // transaction a failed statement would spoil the rest of it, so there the
    // statement is prepared for this run alone.
    PGconn *session = frame::serverConnection(db);
    const std::shared_ptr<QSqlQuery> kept = session != nullptr && PQtransactionStatus(session) == PQTRANS_IDLE
        ? KeptStatements::of(db).run(db, m_text, m_binds)
        : nullptr;
    if (kept == nullptr) {
        QSqlQuery q = exec(db);
        handOut(q, row);
        return;
    }
    // The rows are let go however the caller's work ends, ready for the next run.
    struct Release {
        QSqlQuery &query;
        ~Release() { query.finish(); }
    } release{*kept};
    handOut(*kept, row);
}

} // namespace scores
