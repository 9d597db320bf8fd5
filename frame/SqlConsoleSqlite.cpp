// The SQL console on SQLite: statements run through the Qt driver; SQLite's
// progress handler lets the window breathe while one runs and interrupts it
// when the operator stops it or its time is up.
#include "SqlConsoleRun.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace frame::sqlconsole {

namespace {

int onProgress(void *watch) { return static_cast<Watch *>(watch)->mustStop() ? 1 : 0; }

// The handler is on the console's own connection for the length of a run.
class ProgressHandler {
public:
    ProgressHandler(sqlite3 *db, Watch &watch) : m_db(db)
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 1000, &onProgress, &watch);
    }
    ~ProgressHandler()
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    ProgressHandler(const ProgressHandler &) = delete;
    ProgressHandler &operator=(const ProgressHandler &) = delete;

private:
    sqlite3 *m_db;
};

qint64 sizeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return 2 * qint64(value.toString().size()) + 16;
    case QMetaType::QByteArray: return value.toByteArray().size() + 16;
    default: return 16;
    }
}

} // namespace

void runOnSqlite(const QSqlDatabase &session, const QStringList &statements, Watch &watch, SqlRun &result)
{
    const ProgressHandler handler(fileConnection(session), watch);
    ShownRows shown(result);
    const auto failed = [&](const QSqlQuery &q, const QString &statement) {
        if (watch.stop() == Stop::Cancelled || watch.stop() == Stop::TimedOut)
            return watch.stoppedError(statement);
        return statementError(session, q.lastError(), statement);
    };
    for (const QString &statement : statements) {
        watch.restart();
        QSqlQuery q(session);
        q.setForwardOnly(true);
        if (!q.exec(statement))
            throw failed(q, statement);
        if (q.isSelect()) { // the statement has result columns
            const QSqlRecord rec = q.record();
            QStringList columns;
            for (int c = 0; c < rec.count(); ++c)
                columns << rec.fieldName(c);
            shown.begin(columns);
            while (q.next()) {
                QVariantList row;
                row.reserve(rec.count());
                qint64 bytes = 0;
                for (int c = 0; c < rec.count(); ++c) {
                    row << q.value(c);
                    bytes += sizeOf(row.last());
                }
                if (!shown.add(std::move(row), bytes))
                    break;
            }
            if (!result.truncated && q.lastError().isValid())
                throw failed(q, statement);
            shown.end();
            if (result.truncated)
                return; // a statement stopped at the limits ends the text
        } else if (!result.isQuery && q.numRowsAffected() > 0) {
            result.count += q.numRowsAffected();
        }
    }
}

} // namespace frame::sqlconsole
