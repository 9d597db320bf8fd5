/*
 * Estimates how far another session's index build has got by reading the server's progress view
 * for that session's process. The first call to part() opens a second session, and that session's
 * process is kept for watcherPid(). After a BackupError nothing is retried: every later call
 * returns -1 at once.
 */
#include "IndexBuildWatch.h"
#include "BackupError.h"
#include "ServerLogin.h"

namespace backup {

IndexBuildWatch::IndexBuildWatch(frame::ConnectionSettings server, const QString &database, int pid)
    : m_server(std::move(server)), m_pid(pid)
{
    m_server.databaseName = database;
}

double IndexBuildWatch::part()
{
    if (m_failed)
        return -1;
    try {
        if (!m_session) {
            // The watching session logs in to the same database as the session that builds the
            // index.
            m_session = requireServerLogin(m_server, m_server.databaseName, {});
            m_watcherPid = m_session->backendPid();
        }
        const QStringList at = m_session
                                   ->rows("SELECT blocks_done, blocks_total, tuples_done, tuples_total "
                                          "FROM pg_catalog.pg_stat_progress_create_index WHERE pid = $1",
                                          {QString::number(m_pid)})
                                   .value(0);
        // With no row the session is between statements or building nothing.
        if (at.isEmpty())
            return -1;
        const double blocksDone = at.value(0).toDouble(), blocks = at.value(1).toDouble(),
                     tuplesDone = at.value(2).toDouble(), tuples = at.value(3).toDouble();
        // The table is read first, then what was read is put in order.
        const double read = blocks > 0 ? blocksDone / blocks : tuplesDone > 0 ? 1.0 : 0.0;
        const double sorted = tuples > 0 ? tuplesDone / tuples : 0.0;
        // Both halves count equally: 80 of 100 blocks and 30 of 120 tuples give 0.5·0.8 + 0.5·0.25
        // = 0.525.
        return std::clamp(0.5 * read + 0.5 * sorted, 0.0, 1.0);
    } catch (const BackupError &) {
        // Any failure ends the watching for good, and the session is dropped.
        m_failed = true;
        m_session.reset();
        return -1;
    }
}

} // namespace backup
