#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>

namespace staff {

enum class CellKind { Text, Date, DateTime, Int };

// One column of a list grid: the table's field, its title, and how its cells
// are shown, edited and written back.
struct GridColumn {
    QString field;
    QString title;
    CellKind kind = CellKind::Text;
    int maxLength = 0; // text columns: the column's width; 0 = no limit
    bool readOnly = false;
};

// A WHERE clause with its bound values, built from typed criteria.
struct SqlFilter {
    QString where;
    QVariantList binds;

    // Criteria typed by the operator, trimmed; an empty one is not applied.
    // A prefix matches literally: "%" and "_" typed are no wildcards.
    void addPrefix(const QString &column, const QString &typed);
    void addEqual(const QString &column, const QString &typed);
};

// The typed text columns of a table with their widths, in entry order.
class ColumnWidths {
public:
    ColumnWidths(std::initializer_list<std::pair<const char *, int>> columns);
    const QStringList &names() const { return m_names; }
    // 0 for a column without limit or not in the list.
    int width(const QString &column) const { return m_widths.value(column); }
    // A grid column of typed text, limited to the column's width.
    GridColumn gridColumn(const char *field, const char *title) const
    {
        return GridColumn{field, QString::fromUtf8(title), CellKind::Text, width(field)};
    }

private:
    QStringList m_names;
    QHash<QString, int> m_widths;
};

// The rows of one table as the list windows show them: loaded once by a
// filter, editable in place (a changed cell is written back by `id` at once). Large columns (photos, article texts) are never
// part of it; windows fetch them for the current row only.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(QString table, QList<GridColumn> columns, QObject *parent = nullptr);

    // Loads "SELECT id, <columns> FROM table" + filter, in entry order. Throws frame::DbError.
    void load(const QSqlDatabase &db, const SqlFilter &filter = {});
    void clear();

    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;
    qint64 idAt(int row) const;
    QList<qint64> ids() const;
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A cell could not be written back; the cell keeps its old value.
    void writeFailed(const QString &message);

private:
    struct Row {
        qint64 id = 0;
        QVariantList values;
    };
    QVariant fromDb(const GridColumn &c, const QVariant &v) const;

    QString m_table;
    QList<GridColumn> m_columns;
    QList<Row> m_rows;
    QSqlDatabase m_db;
};

} // namespace staff
