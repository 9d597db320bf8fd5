#include "DumpRows.h"
#include "BackupError.h"
#include "DumpCharset.h"
#include "DumpText.h"

#include "frame/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

#include <libpq-fe.h>

namespace backup {

namespace {

// The lines pg_restore writes around the blocks of rows, none of which is run:
// comments, settings, sequence values, and the marks that keep a script's
// text from giving psql commands.
bool isFrameLine(const QString &line)
{
    static const QRegularExpression mark(R"(^\\(un)?restrict [A-Za-z0-9]+$)");
    return line.isEmpty() || line.startsWith(QLatin1String("--")) || line.startsWith(QLatin1String("SET "))
           || line.startsWith(QLatin1String("SELECT pg_catalog.")) || mark.match(line).hasMatch();
}

// Where a sequence stands: its last value, and whether that was drawn.
struct SequenceState {
    qint64 value = 0;
    bool called = false;
};

class RowLoader {
public:
    RowLoader(const QString &file, const ServerSession &session)
        : m_file(file), m_session(session), m_columns(session.tableColumns())
    {
    }

    void line(QByteArrayView bytes)
    {
        if (m_copying) {
            if (bytes == QByteArrayView("\\.")) {
                endCopy();
                return;
            }
            // The line and its line break, which follows it in pg_restore's text.
            m_session.putCopyData(bytes);
            m_session.putCopyData("\n");
            ++m_rows;
            return;
        }
        // The lines around the rows are in the dump's encoding, the one its
        // definitions name; a line naming another marks a forged file.
        if (const QByteArray named = lineEncoding(bytes); !named.isEmpty()) {
            if (named != m_session.charset().encoding())
                throw BackupError::damaged(m_file, QString("其中先后写明了两种字符编码：%1 和 %2。")
                                                       .arg(QString::fromLatin1(m_session.charset().encoding()),
                                                            QString::fromLatin1(named)));
            return;
        }
        const QString text = m_session.charset().decode(bytes);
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
        for (PGresult *r = m_session.endCopy("restore stopped"); r; r = m_session.nextResult())
            PQclear(r);
    }

    void finish()
    {
        if (m_copying)
            throw BackupError::damaged(m_file, "数据不完整。");
    }

    qint64 rowsCopied() const { return m_rows; }
    // Tables whose rows are all copied.
    qsizetype blocksCopied() const { return m_blocks; }
    QHash<QString, qint64> rowsByTable() const { return m_rowsOf; }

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
            m_session.exec("DELETE FROM " + table);
            m_emptied.insert(head.table);
        }
        // The rows are in the dump's encoding: the server reads them so (but
        // bytes kept unchecked go as they are, as the session sends them).
        QString copy = "COPY " + table + " (" + quoted.join(", ") + ") FROM STDIN";
        if (const QByteArray encoding = m_session.charset().encoding();
            encoding != "UTF8" && !m_session.charset().keepsBytes())
            copy += " WITH (ENCODING '" + QString::fromLatin1(encoding) + "')";
        PGresult *r = m_session.start(copy);
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            const BackupError why = m_session.failure(r, {});
            PQclear(r);
            while (PGresult *more = m_session.nextResult())
                PQclear(more);
            throw why;
        }
        PQclear(r);
        m_table = head.table;
        m_rowsBefore = m_rows;
        m_copying = true;
    }

    void endCopy()
    {
        m_copying = false;
        ++m_blocks;
        m_rowsOf[m_table] += m_rows - m_rowsBefore;
        PGresult *first = m_session.endCopy();
        if (!first)
            throw m_session.failure(nullptr, {});
        std::optional<BackupError> failure;
        for (PGresult *r = first; r; r = m_session.nextResult()) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && !failure)
                failure = m_session.failure(r, "数据表 " + m_table + " 的数据中");
            PQclear(r);
        }
        if (failure)
            throw *failure;
    }

    QString m_file;
    const ServerSession &m_session;
    QHash<QString, QSet<QString>> m_columns;
    QSet<QString> m_emptied;
    QString m_table; // whose rows are being copied
    QHash<QString, SequenceState> m_sequences;
    bool m_copying = false;
    qint64 m_rows = 0;
    qsizetype m_blocks = 0;
    qint64 m_rowsBefore = 0; // copied before the table under way
    QHash<QString, qint64> m_rowsOf;
};

// Identity and serial columns go on after the highest value loaded. A
// sequence of a table an operator made goes on from where it stood in the
// dump instead, when that is further on than its rows (it began at 100, or
// rows at its end were deleted), as the original database would.
void continueIdentities(const ServerSession &session, const QHash<QPair<QString, QString>, SequenceState> &stood)
{
    const QList<QStringList> identities = session.rows(
        "SELECT c.relname, a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
        "WHERE c.relnamespace = (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname = current_schema()) "
        "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped AND (a.attidentity <> '' OR EXISTS ("
        "SELECT 1 FROM pg_catalog.pg_attrdef d WHERE d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "AND pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%'))");
    // Those that go on after their rows, many in one statement.
    constexpr int perStatement = 200;
    QStringList calls, values;
    const auto setAfterRows = [&] {
        if (!calls.isEmpty())
            session.rows("SELECT " + calls.join(", "), values);
        calls.clear();
        values.clear();
    };
    for (const QStringList &identity : identities) {
        const QString table = identity.value(0), column = identity.value(1);
        const QStringList sequenceOf{frame::quoteName(table), column};
        const auto found = stood.constFind({table, column});
        if (found == stood.constEnd()) {
            calls << QString("setval(pg_get_serial_sequence($%1, $%2), COALESCE((SELECT max(%3) FROM %4), 0) + 1, false)")
                         .arg(values.size() + 1)
                         .arg(values.size() + 2)
                         .arg(frame::quoteName(column), frame::quoteName(table));
            values << sequenceOf;
            if (calls.size() == perStatement)
                setAfterRows();
            continue;
        }
        const QString sequence = "pg_get_serial_sequence($1, $2)";
        const QList<QStringList> last = session.rows(
            "SELECT seqincrement, (SELECT max(" + frame::quoteName(column) + ") FROM " + frame::quoteName(table)
                + "), (SELECT min(" + frame::quoteName(column) + ") FROM " + frame::quoteName(table)
                + ") FROM pg_catalog.pg_sequence WHERE seqrelid = " + sequence + "::regclass",
            sequenceOf);
        if (last.isEmpty())
            continue;
        const qint64 step = last[0].value(0).toLongLong();
        const QString row = step > 0 ? last[0].value(1) : last[0].value(2);
        // The number the original would have given next, and the last row's.
        const __int128 next = found->called ? __int128(found->value) + step : __int128(found->value);
        const bool rowsFurther = !row.isNull() && (step > 0 ? row.toLongLong() >= next : row.toLongLong() <= next);
        if (rowsFurther)
            session.rows("SELECT setval(" + sequence + ", $3::bigint, true)", sequenceOf + QStringList{row});
        else
            session.rows("SELECT setval(" + sequence + ", $3::bigint, $4::boolean)",
                         sequenceOf + QStringList{QString::number(found->value), found->called ? "true" : "false"});
    }
    setAfterRows();
}

} // namespace

QHash<QString, qint64> loadDumpRows(const DumpFile &dump, const ServerSession &session, const Progress &progress,
                                    qsizetype blocks,
                                    const QHash<QString, std::pair<QString, QString>> &consoleSequences)
{
    RowLoader loader(dump.file(), session);
    progress.stage(Stage::CopyingRows);
    // The work done: the tables whose rows are copied, and within the one
    // being copied how far the file is read (pg_restore reads a small file
    // whole before its first row, so that alone would run ahead).
    const double each = 1.0 / double(std::max<qsizetype>(blocks, 1));
    double read = 0;
    qsizetype told = 0;
    const auto workDone = [&] {
        const double copied = std::min(1.0, double(loader.blocksCopied()) * each);
        progress.part(std::clamp(read, copied, std::min(1.0, copied + each)));
    };
    try {
        dump.readRows(
            [&](QByteArrayView line) {
                loader.line(line);
                progress.rows(loader.rowsCopied());
                if (loader.blocksCopied() != told) {
                    told = loader.blocksCopied();
                    workDone();
                }
            },
            progress,
            [&](double now) {
                read = now;
                workDone();
            });
    } catch (...) {
        loader.abort();
        throw;
    }
    loader.finish();
    progress.rows(loader.rowsCopied(), true);
    QHash<QPair<QString, QString>, SequenceState> stood;
    const QHash<QString, SequenceState> states = loader.sequences();
    for (auto it = consoleSequences.begin(); it != consoleSequences.end(); ++it)
        if (const auto state = states.constFind(it.key()); state != states.constEnd())
            stood.insert({it->first, it->second}, *state);
    continueIdentities(session, stood);
    return loader.rowsByTable();
}

} // namespace backup
