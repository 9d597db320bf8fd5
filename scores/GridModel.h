#pragma once
#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace scores {

struct GridColumn {
    enum Kind { Text, Integer, Date }; // Date: yyyy-MM-dd text
    QString field;
    QString title;
    bool editable = true;
    Kind kind = Text;
};

// The rows of a list window's query, editable in place: a changed cell is kept
// with its row and written to the table by the row's key when the row is left
// (submitRow), each value bound.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // table and keyField come from the window's fixed lists, never from input.
    GridModel(QString table, QString keyField, QList<GridColumn> columns, QObject *parent = nullptr);

    // select must return the key field and every column's field.
    void setQuery(const QSqlDatabase &db, const QString &select, const QVariantList &binds = {});
    // Reads the rows again; throws frame::DbError.
    void refresh();
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    QVariant key(int row) const;
    QVariant value(int row, const QString &field) const;
    int rowOfKey(const QVariant &key) const;
    const QList<GridColumn> &columns() const { return m_columns; }

    bool hasPendingEdits(int row) const;
    // Writes the row's changed cells; throws frame::DbError (the row keeps its edits).
    void submitRow(int row);
    void revertRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QVariantList values; // key first, then the columns
        QVariantList original;
    };
    int fieldIndex(const QString &field) const;

    QString m_table;
    QString m_keyField;
    QList<GridColumn> m_columns;
    QSqlDatabase m_db;
    QString m_select;
    QVariantList m_binds;
    QList<Row> m_rows;
    bool m_readOnly = false;
};

} // namespace scores
