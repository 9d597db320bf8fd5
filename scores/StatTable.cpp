/*
 * An in-memory table of named columns. Lookups by name scan the column list, and requireColumn
 * throws when a name is absent. Rows are copies of a cached blank row, and set converts each value
 * to its column's kind via StatMath, so stored numbers are already rounded or cut.
 */
#include "StatTable.h"
#include "StatMath.h"

#include <numeric>
#include <stdexcept>

namespace scores {

QStringList StatTable::fields() const
{
    QStringList out;
    for (const Column &c : m_columns)
        out << c.name;
    return out;
}

int StatTable::column(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == name)
            return i;
    return -1;
}

int StatTable::requireColumn(const QString &name) const
{
    const int c = column(name);
    if (c < 0)
        throw std::out_of_range(("no column " + name).toStdString());
    return c;
}

int StatTable::addRow()
{
    // Columns are only ever added, so the blank row is short exactly when some came since.
    if (m_blank.size() != m_columns.size()) {
        m_blank.clear();
        m_blank.reserve(m_columns.size());
        for (const Column &c : m_columns)
            m_blank << c.initial;
    }
    m_rows.append(m_blank);
    return int(m_rows.size()) - 1;
}

void StatTable::set(int row, const QString &name, const QVariant &value) { set(row, requireColumn(name), value); }

void StatTable::set(int row, int c, const QVariant &value)
{
    const Column &col = m_columns[c];
    QVariant stored;
    // NULL or invalid input stores a null QVariant whatever the kind. Otherwise Text keeps
    // toString, Int turns 85.9 into 85, and Num at scale 2 turns 2.675 into 2.68.
    if (!value.isNull() && value.isValid()) {
        switch (col.kind) {
        case Text: stored = value.toString(); break;
        case Int: stored = stats::cutToWhole(value.toDouble()); break;
        case Num: stored = stats::storeAt(value.toDouble(), col.scale); break;
        }
    }
    m_rows[row][c] = stored;
}

QVariant StatTable::value(int row, const QString &name) const { return m_rows[row][requireColumn(name)]; }

double StatTable::number(int row, const QString &name) const { return number(row, requireColumn(name)); }

double StatTable::number(int row, int column) const
{
    const QVariant &v = m_rows[row][column];
    // NULL reads as 0, which is how rankInto and standardBlock treat missing values.
    return v.isNull() ? 0.0 : v.toDouble();
}

void StatTable::reorder(const QList<int> &order)
{
    QList<QVariantList> out;
    out.reserve(order.size());
    // Builds the new row list from the given row numbers in order: the order {2, 0, 1} puts the
    // old third row first.
    for (int r : order)
        out.append(m_rows[r]);
    m_rows = out;
}

QList<int> StatTable::rowsWhere(const QString &name, const QVariant &value) const
{
    const int c = requireColumn(name);
    QList<int> out;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][c] == value)
            out << r;
    return out;
}

QList<int> StatTable::allRows() const
{
    QList<int> out(m_rows.size());
    // Fills the list with 0, 1, …, rowCount() - 1.
    std::iota(out.begin(), out.end(), 0);
    return out;
}

} // namespace scores
