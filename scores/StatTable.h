#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace scores {

// A statistics result held in memory: named columns with the types of the
// work tables the reports were designed over. A value is kept as its column
// stores it (numbers at the column's scale, rounded half away from zero; whole
// number columns cut the fraction), so a later step that reads it sees what a
// table column would hold.
class StatTable {
public:
    enum Kind { Text, Int, Num };
    struct Column {
        QString name;
        Kind kind = Text;
        int scale = 2;
        QVariant initial; // what a new row holds ("default 0" columns)
    };

    void addText(const QString &name) { m_columns.append({name, Text, 0, {}}); }
    void addInt(const QString &name, const QVariant &initial = {}) { m_columns.append({name, Int, 0, initial}); }
    void addNum(const QString &name, int scale = 2, const QVariant &initial = {})
    {
        m_columns.append({name, Num, scale, initial});
    }

    int columnCount() const { return int(m_columns.size()); }
    const QList<Column> &columns() const { return m_columns; }
    QStringList fields() const;
    // -1 when there is no such column.
    int column(const QString &name) const;
    // Throws std::out_of_range for an unknown column.
    int requireColumn(const QString &name) const;
    bool hasColumn(const QString &name) const { return column(name) >= 0; }

    int rowCount() const { return int(m_rows.size()); }
    int addRow();
    // Room for this many rows, when it is known before they are added.
    void reserveRows(int n) { m_rows.reserve(n); }
    const QList<QVariantList> &rows() const { return m_rows; }

    // Stores the value as its column would: NULL stays NULL. Throws std::out_of_range for an unknown column.
    void set(int row, const QString &name, const QVariant &value);
    QVariant value(int row, const QString &name) const;
    // The value as a number; NULL reads as 0.
    double number(int row, const QString &name) const;
    QString text(int row, const QString &name) const { return value(row, name).toString(); }

    // The same by column number (column(name)), for walks over many rows.
    void set(int row, int column, const QVariant &value);
    const QVariant &value(int row, int column) const { return m_rows[row][column]; }
    double number(int row, int column) const;

    // Rows in a new order (a permutation of the row numbers).
    void reorder(const QList<int> &order);
    // Row numbers whose column holds the value.
    QList<int> rowsWhere(const QString &name, const QVariant &value) const;
    QList<int> allRows() const;

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    // A new row's values, kept for the columns so far: a row is then one copy,
    // not one append per column.
    QVariantList m_blank;
};

} // namespace scores
