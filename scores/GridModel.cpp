/*
 * Keeps the rows of one query in memory as a table model and writes in-place edits back by each
 * row's key. setQuery stores the connection, SQL and binds and calls refresh, which reads every
 * row into a Row whose values list holds the key at position 0 and the columns after it, with a
 * copy kept as original. setData changes only values. hasPendingEdits compares values with
 * original, submitRow turns the differing cells into one UPDATE and then aligns original, and
 * revertRow copies original back. Model column c is values index c + 1 throughout.
 */
#include "GridModel.h"
#include "BoundText.h"
#include "frame/Database.h"

#include <QDate>
#include <QSqlRecord>
#include <algorithm>

namespace scores {

GridModel::GridModel(QString table, QString keyField, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_keyField(std::move(keyField)),
      m_columns(std::move(columns))
{
}

// With no select text stored, refresh only empties the model, so this call must come before any
// rows appear.
void GridModel::setQuery(const QSqlDatabase &db, const QString &select, const QVariantList &binds)
{
    m_db = db;
    m_select = select;
    m_binds = binds;
    refresh();
}

void GridModel::refresh()
{
    // Rows are gathered in a local list before the reset begins, so if exec throws, the model
    // keeps its old rows and no reset is left half done.
    QList<Row> rows;
    if (!m_select.isEmpty()) {
        QSqlQuery q = frame::exec(m_db, m_select, m_binds);
        const QSqlRecord rec = q.record();
        // positions[0] is the key field's position in the result, then one per column in column
        // order; indexOf gives -1 for a field the query does not return, and such cells stay
        // invalid QVariants instead of failing.
        QList<int> positions{rec.indexOf(m_keyField)};
        for (const GridColumn &c : m_columns)
            positions << rec.indexOf(c.field);
        while (q.next()) {
            Row r;
            for (const int p : positions)
                r.values << (p >= 0 ? q.value(p) : QVariant());
            // A freshly read row equals its snapshot, so it has no pending edits.
            r.original = r.values;
            rows << r;
        }
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void GridModel::setReadOnly(bool on)
{
    m_readOnly = on;
    // Views query flags again on dataChanged, so signalling the whole table makes them pick up the
    // new editability; with no rows there is no index to signal.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant GridModel::key(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].values[0] : QVariant(); }

// Names compare case-insensitively: with key "id" and columns {"name", "score"}, "SCORE" gives 2,
// "ID" gives 0 and an unknown name -1.
int GridModel::fieldIndex(const QString &field) const
{
    if (field.compare(m_keyField, Qt::CaseInsensitive) == 0)
        return 0;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i + 1;
    return -1;
}

QVariant GridModel::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || i < 0)
        return {};
    return m_rows[row].values[i];
}

int GridModel::rowOfKey(const QVariant &key) const
{
    // Keys compare as text, so an integer 5 matches "5"; the first matching row wins.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].values[0].toString() == key.toString())
            return r;
    return -1;
}

bool GridModel::hasPendingEdits(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].values != m_rows[row].original;
}

void GridModel::submitRow(int row)
{
    // Returning early on an unchanged row also means sets below is never empty.
    if (!hasPendingEdits(row))
        return;
    Row &r = m_rows[row];
    QStringList sets;
    QVariantList binds;
    // Only cells that differ from original are written, bound in column order, with the key bound
    // last for the WHERE; with columns {name, score} and only score changed, this gives SET score
    // = ? with binds {new score, key}.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (r.values[i + 1] == r.original[i + 1])
            continue;
        sets << frame::quoteName(m_db, m_columns[i].field) + " = ?";
        binds << r.values[i + 1];
    }
    binds << r.values[0];
    frame::exec(m_db, "UPDATE " + m_table + " SET " + sets.join(", ") + " WHERE " + m_keyField + " = ?", binds);
    // Reached only when exec did not throw, so a failed write leaves the row still reporting
    // pending edits.
    r.original = r.values;
}

void GridModel::revertRow(int row)
{
    if (!hasPendingEdits(row))
        return;
    m_rows[row].values = m_rows[row].original;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Column + 1 skips the key held at position 0.
    return m_rows[index.row()].values[index.column() + 1];
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags check covers both read-only mode and columns marked not editable.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const GridColumn &c = m_columns[index.column()];
    QVariant stored = boundText(value.toString());
    // Integer columns take only a non-empty run of ASCII digits that toInt can hold: "42" stores
    // the int 42, while "-3", "4.0", "" or a number past int range are refused.
    if (c.kind == GridColumn::Integer) {
        const QString t = stored.toString();
        bool ok = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= '0' && ch <= '9'; });
        const int v = ok ? t.toInt(&ok) : 0;
        if (!ok)
            return false;
        stored = v;
    } else if (c.kind == GridColumn::Date && !QDate::fromString(stored.toString(), Qt::ISODate).isValid()) {
        return false;
    }
    QVariant &cell = m_rows[index.row()].values[index.column() + 1];
    // A NULL cell and an empty text both read as "", so the null check keeps them apart; an
    // unchanged value succeeds without a dataChanged.
    if (cell.toString() == stored.toString() && cell.isNull() == stored.isNull())
        return true;
    cell = stored;
    emit dataChanged(index, index);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].title : QVariant();
    // Vertical headers number rows from 1.
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && m_columns[index.column()].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace scores
