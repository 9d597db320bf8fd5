#include "DumpRows.h"
#include "BackupError.h"
#include "DumpEncoding.h"
#include "DumpText.h"
#include "PostgresBackup.h"

#include "frame/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <memory>

#include <libpq-fe.h>

namespace backup {

namespace {

QString serverText(PGconn *conn) { return QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }

// The lines pg_restore writes around the blocks of rows, none of which is run:
// comments, settings, sequence values, and the marks that keep a script's
// text from giving psql commands.
bool isFrameLine(const QString &line)
{
    static const QRegularExpression mark(R"(^\\(un)?restrict [A-Za-z0-9]+$)");
    return line.isEmpty() || line.startsWith(QLatin1String("--")) || line.startsWith(QLatin1String("SET "))
           || line.startsWith(QLatin1String("SELECT pg_catalog.")) || mark.match(line).hasMatch();
}

// Cuts pg_restore's text into lines as it arrives. Each byte is searched for
// a line break once, and the lines handed on are dropped from the buffer only
// once they outweigh what is left, so reading costs as much as the text is
// long; a line longer than the limit refuses the file before it is held whole.
class LineReader {
public:
    LineReader(const QString &file, qsizetype limit) : m_file(file), m_limit(limit) {}

    void add(const QByteArray &bytes, const std::function<void(QByteArrayView)> &line)
    {
        m_buffer += bytes;
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_searched);
            m_searched = end < 0 ? m_buffer.size() : end + 1;
            requireWithinLimit((end < 0 ? m_buffer.size() : end) - m_start);
            if (end < 0)
                break;
            line(QByteArrayView(m_buffer).sliced(m_start, end - m_start));
            m_start = m_searched;
        }
        if (m_start > m_buffer.size() - m_start) {
            m_buffer.remove(0, m_start);
            m_searched -= m_start;
            m_start = 0;
        }
    }

    // The last line, when the text does not end with a line break.
    void finish(const std::function<void(QByteArrayView)> &line)
    {
        if (m_start < m_buffer.size())
            line(QByteArrayView(m_buffer).sliced(m_start));
        m_buffer.clear();
        m_start = m_searched = 0;
    }

private:
    void requireWithinLimit(qsizetype length) const
    {
        if (length > m_limit)
            throw BackupError::damaged(m_file, QString("其中有一行数据长于 %1 MB。").arg(m_limit / (1024 * 1024)));
    }

    QString m_file;
    qsizetype m_limit;
    QByteArray m_buffer;
    qsizetype m_start = 0;    // where the line being read begins
    qsizetype m_searched = 0; // how far the buffer has been searched for its end
};

// Where a sequence stands: its last value, and whether that was drawn.
struct SequenceState {
    qint64 value = 0;
    bool called = false;
};

class RowLoader {
public:
    RowLoader(const QString &file, const QSqlDatabase &db, PGconn *conn) : m_file(file), m_db(db), m_conn(conn)
    {
        QSqlQuery q = frame::exec(db, "SELECT table_name, column_name FROM information_schema.columns "
                                      "WHERE table_schema = current_schema()");
        while (q.next())
            m_columns[q.value(0).toString()].insert(q.value(1).toString());
    }

    void line(QByteArrayView bytes)
    {
        if (m_copying) {
            if (bytes == QByteArrayView("\\.")) {
                endCopy();
                return;
            }
            if (PQputCopyData(m_conn, bytes.data(), int(bytes.size())) != 1 || PQputCopyData(m_conn, "\n", 1) != 1)
                throw BackupError("数据恢复失败：" + serverText(m_conn));
            ++m_rows;
            return;
        }
        // The lines around the rows are in the dump's encoding, which its
        // settings name before any of them.
        const QString text = m_decoder ? m_decoder->decode(bytes) : QString::fromUtf8(bytes);
        if (const QByteArray encoding = lineEncoding(text); !encoding.isEmpty()) {
            m_encoding = encoding;
            m_decoder = std::make_unique<DumpDecoder>(m_file, m_encoding);
            return;
        }
        // Where a sequence stood: "SELECT pg_catalog.setval('public.<name>', <value>, <called>);".
        static const QRegularExpression setval(R"(^SELECT pg_catalog\.setval\('public\.((?:[^']|'')+)', (-?\d{1,19}), (true|false)\);$)");
        if (const QRegularExpressionMatch m = setval.match(text); m.hasMatch()) {
            const QString name = dumptext::identifier(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
            bool ok = false;
            const qint64 value = m.captured(2).toLongLong(&ok);
            if (!name.isNull() && ok)
                m_sequences.insert(name, {value, m.captured(3) == u"true"});
            return;
        }
        if (isFrameLine(text))
            return;
        const std::optional<dumptext::CopyHead> head = dumptext::copyHead(text);
        if (!head)
            throw BackupError::notSuiteBackup(m_file, "备份文件中有无法识别的内容：" + text.left(200));
        beginCopy(*head);
    }

    // A run stopped half-way leaves no COPY open on the connection.
    void abort()
    {
        if (!m_copying)
            return;
        m_copying = false;
        PQputCopyEnd(m_conn, "restore stopped");
        while (PGresult *r = PQgetResult(m_conn))
            PQclear(r);
    }

    void finish()
    {
        if (m_copying)
            throw BackupError::damaged(m_file, "数据不完整。");
    }

    qint64 rowsCopied() const { return m_rows; }

    // Where each sequence of the dump stood, by its name there.
    QHash<QString, SequenceState> sequences() const { return m_sequences; }

private:
    void beginCopy(const dumptext::CopyHead &head)
    {
        dumptext::requirePlainName(m_file, head.table);
        for (const QString &c : head.columns)
            dumptext::requirePlainName(m_file, c);
        const QSet<QString> known = m_columns.value(head.table);
        if (known.isEmpty())
            throw BackupError::notSuiteBackup(m_file, "备份文件中有本系统没有的数据表：" + head.table);
        QStringList quoted;
        for (const QString &c : head.columns) {
            if (!known.contains(c))
                throw BackupError::notSuiteBackup(m_file, QString("备份文件中数据表 %1 的列 %2 是本系统的数据表没有的。")
                                                              .arg(head.table, c));
            quoted << frame::quoteName(c);
        }
        const QString table = frame::quoteName(head.table);
        // The new database's own rows (the schema version) give way to the dump's.
        if (!m_emptied.contains(head.table)) {
            frame::execOne(m_db, "DELETE FROM " + table);
            m_emptied.insert(head.table);
        }
        // The rows are in the dump's encoding: the server reads them so, and
        // the session, and every statement the restore writes, stay UTF-8.
        QString copyText = "COPY " + table + " (" + quoted.join(", ") + ") FROM STDIN";
        if (!m_encoding.isEmpty() && m_encoding.toUpper() != "UTF8")
            copyText += " WITH (ENCODING '" + QString::fromLatin1(m_encoding) + "')";
        const QByteArray copy = copyText.toUtf8();
        PGresult *r = PQexecParams(m_conn, copy.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        const bool ready = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ready)
            throw BackupError("数据恢复失败：" + serverText(m_conn));
        m_copying = true;
    }

    void endCopy()
    {
        m_copying = false;
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            throw BackupError("数据恢复失败：" + serverText(m_conn));
        QString failure;
        while (PGresult *r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && failure.isEmpty())
                failure = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
        }
        if (!failure.isEmpty())
            throw BackupError("数据恢复失败：" + failure);
    }

    QString m_file;
    QSqlDatabase m_db;
    PGconn *m_conn;
    QHash<QString, QSet<QString>> m_columns;
    QSet<QString> m_emptied;
    QByteArray m_encoding; // as the dump's settings name it (letters, digits, "_")
    std::unique_ptr<DumpDecoder> m_decoder;
    QHash<QString, SequenceState> m_sequences;
    bool m_copying = false;
    qint64 m_rows = 0;
};

// Identity and serial columns go on after the highest value loaded. A
// sequence of a table an operator made goes on from where it stood in the
// dump instead, when that is further on than its rows (it began at 100, or
// rows at its end were deleted), as the original database would.
void continueIdentities(const QSqlDatabase &db, const QHash<QPair<QString, QString>, SequenceState> &stood)
{
    QSqlQuery q = frame::exec(db, "SELECT table_name, column_name FROM information_schema.columns "
                                  "WHERE table_schema = current_schema() "
                                  "AND (is_identity = 'YES' OR column_default LIKE 'nextval(%')");
    QList<QPair<QString, QString>> identities;
    while (q.next())
        identities.append({q.value(0).toString(), q.value(1).toString()});
    for (const QPair<QString, QString> &identity : identities) {
        const auto &[table, column] = identity;
        const QVariantList sequenceOf{frame::quoteName(table), column};
        const auto found = stood.constFind(identity);
        if (found == stood.constEnd()) {
            frame::exec(db,
                        "SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(max(" + frame::quoteName(column) +
                            "), 0) + 1, false) FROM " + frame::quoteName(table),
                        sequenceOf);
            continue;
        }
        QSqlQuery last = frame::exec(db,
                                     "SELECT seqincrement, (SELECT max(" + frame::quoteName(column) + ") FROM "
                                         + frame::quoteName(table) + "), (SELECT min(" + frame::quoteName(column)
                                         + ") FROM " + frame::quoteName(table) + ") FROM pg_catalog.pg_sequence "
                                         "WHERE seqrelid = pg_get_serial_sequence(?, ?)::regclass",
                                     sequenceOf);
        if (!last.next())
            continue;
        const qint64 step = last.value(0).toLongLong();
        const QVariant row = step > 0 ? last.value(1) : last.value(2);
        // The number the original would have given next, and the last row's.
        const __int128 next = found->called ? __int128(found->value) + step : __int128(found->value);
        const bool rowsFurther = !row.isNull() && (step > 0 ? row.toLongLong() >= next : row.toLongLong() <= next);
        if (rowsFurther)
            frame::exec(db, "SELECT setval(pg_get_serial_sequence(?, ?), ?, true)", sequenceOf + QVariantList{row.toLongLong()});
        else
            frame::exec(db, "SELECT setval(pg_get_serial_sequence(?, ?), ?, ?)",
                        sequenceOf + QVariantList{found->value, found->called});
    }
}

} // namespace

void loadDumpRows(const QString &file, const QSqlDatabase &db, const Progress &progress,
                  const QHash<QString, std::pair<QString, QString>> &consoleSequences)
{
    PGconn *conn = frame::serverConnection(db);
    if (!conn)
        throw BackupError("数据恢复失败：无法使用数据库连接。");
    const QString tool = PostgresBackup::findTool("pg_restore");
    if (tool.isEmpty())
        throw BackupError("找不到 PostgreSQL 的 pg_restore 程序，请安装 PostgreSQL 客户端。");

    frame::Transaction tx(db);
    RowLoader loader(file, db, conn);
    QProcess text;
    text.setProgram(tool);
    // Only turns the file into text: no server is reached.
    text.setArguments({"--data-only", "--file=-", QFileInfo(file).absoluteFilePath()});
    text.setStandardInputFile(QProcess::nullDevice());
    text.start();
    if (!text.waitForStarted())
        throw BackupError(QString("无法启动 %1：%2").arg(QDir::toNativeSeparators(tool), text.errorString()));
    LineReader lines(file, kDumpLineLimit);
    progress.stage(Stage::CopyingRows);
    const auto toLoader = [&](QByteArrayView line) { loader.line(line); };
    try {
        while (text.state() != QProcess::NotRunning || text.bytesAvailable() > 0) {
            if (text.bytesAvailable() == 0 && !text.waitForReadyRead(100)) {
                progress.alive();
                continue;
            }
            lines.add(text.readAllStandardOutput(), toLoader);
            progress.rows(loader.rowsCopied());
        }
        lines.add(text.readAllStandardOutput(), toLoader);
        lines.finish(toLoader);
    } catch (...) {
        loader.abort();
        text.kill();
        text.waitForFinished();
        throw;
    }
    if (text.exitStatus() != QProcess::NormalExit || text.exitCode() != 0)
        throw BackupError::damaged(file, QString::fromLocal8Bit(text.readAllStandardError()).trimmed());
    loader.finish();
    QHash<QPair<QString, QString>, SequenceState> stood;
    const QHash<QString, SequenceState> states = loader.sequences();
    for (auto it = consoleSequences.begin(); it != consoleSequences.end(); ++it)
        if (const auto state = states.constFind(it.key()); state != states.constEnd())
            stood.insert({it->first, it->second}, *state);
    try {
        continueIdentities(db, stood);
        tx.commit();
    } catch (const frame::DbError &e) {
        throw BackupError("数据恢复失败：" + e.message());
    }
}

} // namespace backup
