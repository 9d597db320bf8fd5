#pragma once
#include "ColumnLimit.h"
#include "SqlFilter.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace frame {

// One column of a list grid: the table's field, its title, how its cells are
// shown, checked and bound, and whether the operator may edit it. A field the
// schema declares takes its limits from there (characters, digits, sign), so
// `width` is needed only for a field the schema does not know, or to keep a
// cell narrower than its column.
//   {"grade_code", "年级代码"}                               as wide as its column
//   {"prsnum", "班级人数", GridColumn::Integer, 0, true}     read-only whole number
struct GridColumn {
    enum Kind {
        Text,     // trimmed; at most `width` characters when width > 0; empty is '' (never NULL)
        Integer,  // whole number; empty is NULL
        Decimal,  // number shown with two decimals, stored with the column's; empty is NULL
        Date,     // yyyy-MM-dd
        DateTime, // yyyy-MM-dd HH:mm:ss
    };
    QString field;
    QString title;
    Kind kind = Text;
    int width = 0;
    bool readOnly = false;
    // What the column holds; the model reads it from the schema unless it is
    // set already (a field of a table the schema does not declare).
    ColumnLimit limit = {};
};

// The rows of one table as a list window shows them, addressed by a key field.
// An edited cell is checked by its column's kind and limit; a refused value is
// reported (refused) and the cell keeps its old value. Accepted edits are
// written with one bound UPDATE ... WHERE key = ? either when the grid leaves
// the row (the default: submitRow) or at once (WriteBack::AtOnce); a write the
// database refuses is reported (writeFailed) and the row is put back.
//
// A grid saved by a button holds its edits instead (WriteBack::Held): leaving a
// row or hiding the grid writes nothing, rows may be appended, and the window
// writes pendingRows() itself (through its subsystem's checks), then reloads.
//
// Large columns (photos, long texts) are never part of the rows: declare them
// with setLargeFields and fetch or store them for one row at a time.
//
// Table, key and field names come from the window's fixed lists, never from input.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class WriteBack { OnRowLeave, AtOnce, Held };

    GridModel(QString table, QString keyField, QList<GridColumn> columns, QObject *parent = nullptr);
    // Rows addressed by several fields together (a NULL part matches NULL); key()
    // then gives the row's key values as a QVariantList.
    GridModel(QString table, QStringList keyFields, QList<GridColumn> columns, QObject *parent = nullptr);

    void setWriteBack(WriteBack mode) { m_writeBack = mode; }
    // Statements a row's write needs besides its UPDATE (other tables kept in
    // step with a changed cell): they run first, in one transaction with the
    // UPDATE; a DbError from them puts the row back like a refused UPDATE.
    using WriteAlongside = std::function<void(const QSqlDatabase &db, int row)>;
    void setWriteAlongside(WriteAlongside write) { m_writeAlongside = std::move(write); }
    void setLargeFields(const QStringList &fields);

    // Loads "SELECT key, <fields> FROM table" + filter + " ORDER BY " + orderBy
    // (the key when empty). Throws DbError; the rows stay as they were then.
    void load(const QSqlDatabase &db, const SqlFilter &filter = {}, const QString &orderBy = {});
    // Loads the rows of any SELECT that returns the key and every column's field
    // (joins, computed columns: mark those read-only). Throws DbError.
    void setQuery(const QSqlDatabase &db, const QString &select, const QVariantList &binds = {});
    // Runs the last load or query again. Throws DbError.
    void refresh();
    void clear();

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    const QString &table() const { return m_table; }
    const QString &keyField() const { return m_keyFields.first(); }
    const QStringList &keyFields() const { return m_keyFields; }
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;
    QVariant key(int row) const;
    qint64 idAt(int row) const { return key(row).toLongLong(); }
    QVariantList keys() const;
    // The keys as integer ids, in the model's order.
    QList<qint64> ids() const;
    int rowOfKey(const QVariant &key) const;
    // A loaded value (the key included) of a row by field name; null outside the rows.
    QVariant value(int row, const QString &field) const;

    // Whether the row's cell of this field holds an edit not written yet.
    bool isChanged(int row, const QString &field) const;
    // An appended row counts once a cell of it holds something.
    bool hasPendingEdits(int row) const;
    // The rows holding edits, appended ones included, in the model's order.
    QList<int> pendingRows() const;
    // Writes the row's accepted edits. On a database error: writeFailed, the
    // row is put back, false. Held edits and appended rows are left to the window: true.
    bool submitRow(int row);
    void revertRow(int row);

    // Held mode: an empty row at the end, with no key until the window saves it
    // and reloads. Returns its row.
    int appendRow();
    bool isAppendedRow(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].appended; }
    // Takes a row out of the grid, nothing written (the window removed it from
    // the table, or it was never saved); the other rows keep their held edits.
    void dropRow(int row);

    // A large column of one row, read or written by the row's key. Throw DbError.
    QVariant fetchLarge(int row, const QString &field) const;
    void storeLarge(int row, const QString &field, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the text shown; EditRole: the typed value (sorting uses it).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The value a typed text stands for in this column, or the message that
    // refuses it (naming the column by its title). Empty message = accepted.
    static QString checkValue(const GridColumn &column, const QVariant &typed, QVariant *stored);

signals:
    // A typed value did not fit its column; the cell keeps its old value.
    void refused(const QString &message);
    // The database refused a write; the row shows its stored values again.
    void writeFailed(const QString &message);

private:
    struct Row {
        QVariantList key; // as loaded, one value per key field
        QVariantList values;
        QVariantList original;
        bool appended = false;
    };
    void readRows(QSqlQuery &q);
    QVariant keyOf(const Row &r) const;
    QString keyCondition(const Row &r, QVariantList *binds) const;
    void checkLarge(const QString &field) const;

    QString m_table;
    QStringList m_keyFields;
    QList<GridColumn> m_columns;
    QStringList m_largeFields;
    WriteBack m_writeBack = WriteBack::OnRowLeave;
    WriteAlongside m_writeAlongside;
    QSqlDatabase m_db;
    QString m_select;
    QVariantList m_binds;
    QList<Row> m_rows;
    bool m_readOnly = false;
};

} // namespace frame
