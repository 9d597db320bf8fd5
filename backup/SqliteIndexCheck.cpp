#include "SqliteIndexCheck.h"
#include "BackupError.h"

#include "frame/Database.h"
#include "frame/SqlWords.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace backup {

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

class Reader {
public:
    Reader(sqlite3 *db, const QString &file) : m_db(db), m_file(file) {}

    // A statement with `values` bound as texts, in order.
    Statement prepare(const QString &sql, const QStringList &values = {}) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw damaged();
        Statement out(stmt, sqlite3_finalize);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray text = values.at(i).toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        return out;
    }

    // True while `stmt` has a row; throws when reading fails.
    bool next(sqlite3_stmt *stmt) const
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw damaged();
        return false;
    }

    // Every row, each column as text.
    QList<QStringList> rows(const QString &sql, const QStringList &values = {}) const
    {
        const Statement stmt = prepare(sql, values);
        QList<QStringList> out;
        while (next(stmt.get())) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), c)));
            out << row;
        }
        return out;
    }

    BackupError damaged() const { return BackupError::damaged(m_file, QString::fromUtf8(sqlite3_errmsg(m_db))); }

private:
    sqlite3 *m_db;
    QString m_file;
};

// A value as it compares in an index: a whole number the same whether it is
// kept as an integer or as a real.
void appendValue(QByteArray &out, sqlite3_stmt *stmt, int c)
{
    const auto appendNumber = [&](char kind, const void *bytes) {
        out.append(kind);
        out.append(static_cast<const char *>(bytes), 8);
    };
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER: {
        const qint64 whole = sqlite3_column_int64(stmt, c);
        appendNumber('i', &whole);
        break;
    }
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(stmt, c);
        if (std::trunc(real) == real && real >= -9223372036854775808.0 && real < 9223372036854775808.0) {
            const qint64 whole = qint64(real);
            appendNumber('i', &whole);
        } else {
            appendNumber('f', &real);
        }
        break;
    }
    case SQLITE_NULL: out.append('n'); break;
    default: {
        const bool text = sqlite3_column_type(stmt, c) == SQLITE_TEXT;
        const char *bytes = static_cast<const char *>(text ? static_cast<const void *>(sqlite3_column_text(stmt, c))
                                                           : sqlite3_column_blob(stmt, c));
        const qint64 size = sqlite3_column_bytes(stmt, c);
        appendNumber(text ? 't' : 'b', &size);
        out.append(bytes, size);
    }
    }
}

RowsRead readRows(const Reader &reader, const QString &sql, size_t seed)
{
    const Statement stmt = reader.prepare(sql);
    RowsRead read;
    QByteArray row;
    while (reader.next(stmt.get())) {
        row.clear();
        for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c)
            appendValue(row, stmt.get(), c);
        ++read.count;
        read.sum += qHash(QByteArrayView(row), seed);
    }
    return read;
}

// The pages of the file a statement opens to read: a read of an index alone
// opens only the index, a read of the table only the table.
QSet<QString> pagesRead(const Reader &reader, const QString &sql)
{
    QSet<QString> roots;
    for (const QStringList &step : reader.rows("EXPLAIN " + sql))
        if (step.value(1) == u"OpenRead")
            roots.insert(step.value(3));
    return roots;
}

QString rootPage(const Reader &reader, const QString &type, const QString &name)
{
    const QList<QStringList> found =
        reader.rows("SELECT rootpage FROM sqlite_master WHERE type = ?1 AND name = ?2", {type, name});
    return found.size() == 1 ? found.first().value(0) : QString();
}

} // namespace

QList<IndexCompared> comparePlainIndexes(sqlite3 *db, const QString &file, const QString &table)
{
    const Reader reader(db, file);
    // A name the file lacks is an error, not a text in double quotes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    const auto cannotCompare = [&](const QString &index) {
        return BackupError::notSuiteBackup(
            file, QString("数据表 %1 的索引 %2 无法单独读出与表比较；数据表中又有表达式或带条件的索引，"
                          "SQLite 的检查要为每一行计算它，不能用来检查。")
                      .arg(table, index));
    };
    // In a table without row ids the key is the table itself, and SQLite
    // reads its other indexes together with it.
    const bool withoutRowid =
        reader.rows("SELECT wr FROM pragma_table_list(?1) WHERE schema = 'main'", {table}).value(0).value(0) == u"1";
    QStringList indexes;
    QSet<QString> unique;
    for (const QStringList &index : reader.rows(
             "SELECT i.name, i.origin, i.\"unique\" FROM pragma_index_list(?1) i WHERE NOT i.partial "
             "AND NOT EXISTS (SELECT 1 FROM pragma_index_xinfo(i.name) x WHERE x.cid = -2) ORDER BY i.name",
             {table}))
        if (!withoutRowid || index.value(1) != u"pk") {
            indexes << index.value(0);
            if (index.value(2) == u"1")
                unique.insert(index.value(0));
        }
    QList<IndexCompared> compared;
    if (indexes.isEmpty())
        return compared;
    if (withoutRowid)
        throw cannotCompare(indexes.first());
    // The row id under a name no column of the table takes.
    QSet<QString> columns;
    for (const QStringList &column : reader.rows("SELECT name FROM pragma_table_xinfo(?1)", {table}))
        columns.insert(frame::asciiUpper(column.value(0)));
    QString rowid;
    for (const char *name : {"rowid", "oid", "_rowid_"})
        if (rowid.isEmpty() && !columns.contains(frame::asciiUpper(QString::fromLatin1(name))))
            rowid = QString::fromLatin1(name);
    if (rowid.isEmpty())
        throw cannotCompare(indexes.first());

    const QString tableRoot = rootPage(reader, "table", table);
    const QString quotedTable = frame::quoteName(table);
    const size_t seed = size_t(QRandomGenerator::system()->generate64());
    for (const QString &index : indexes) {
        // An index entry: its columns, named as the table names them (the
        // names SQLite lists), then the row id. Its key: the columns that
        // make an entry unique, with the collation the index compares them by.
        QStringList entry, key, keyCollated;
        for (const QStringList &column :
             reader.rows("SELECT cid, name, key, coll FROM pragma_index_xinfo(?1) ORDER BY seqno", {index})) {
            const QString name = column.value(0) == u"-1" ? rowid : frame::quoteName(column.value(1));
            entry << name;
            if (column.value(2) == u"1") {
                key << name;
                keyCollated << name + " COLLATE " + frame::quoteName(column.value(3));
            }
        }
        const QString select = "SELECT " + entry.join(", ") + " FROM " + quotedTable;
        const QString ofTable = select + " NOT INDEXED";
        const QString ofIndex = select + " INDEXED BY " + frame::quoteName(index);
        // A key a unique index holds twice, as SQLite's check finds it:
        // entries equal as the index compares them, read in its order, with
        // NULL in none of their columns (keys with a NULL may repeat).
        const QString repeated = "SELECT 1 FROM " + quotedTable + " INDEXED BY " + frame::quoteName(index) + " WHERE "
                                 + key.join(" IS NOT NULL AND ") + " IS NOT NULL GROUP BY " + keyCollated.join(", ")
                                 + " HAVING count(*) > 1 LIMIT 1";
        const bool isUnique = unique.contains(index) && !key.isEmpty();
        const QString indexRoot = rootPage(reader, "index", index);
        if (tableRoot.isEmpty() || indexRoot.isEmpty() || pagesRead(reader, ofTable) != QSet<QString>{tableRoot}
            || pagesRead(reader, ofIndex) != QSet<QString>{indexRoot}
            || (isUnique && pagesRead(reader, repeated) != QSet<QString>{indexRoot}))
            throw cannotCompare(index);
        const RowsRead rows = readRows(reader, ofTable, seed);
        const RowsRead entries = readRows(reader, ofIndex, seed);
        if (!(rows == entries))
            throw BackupError::damaged(file, QString("数据表 %1 的索引 %2 与表中的行不符（表中 %3 行，索引中 %4 项）。")
                                                 .arg(table, index)
                                                 .arg(rows.count)
                                                 .arg(entries.count));
        if (isUnique && !reader.rows(repeated).isEmpty())
            throw BackupError::damaged(file, QString("数据表 %1 的唯一索引 %2 中有重复的值。").arg(table, index));
        compared << IndexCompared{index, entries};
    }
    return compared;
}

} // namespace backup
