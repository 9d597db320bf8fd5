/*
 * Implements the grid model used by the list windows, along with the filter builders and the
 * column-width table. load runs one SELECT, converts each cell to its column's kind through
 * fromDb, and swaps in the rows with a model reset; it also keeps the database for later writes.
 * setData validates an edit by column kind, writes that one field back by row id and only then
 * updates the cached cell. Refusals and database errors are reported through writeFailed.
 */
#include "GridModel.h"
#include "Refusal.h"
#include "frame/Database.h"

#include <QDate>
#include <QDateTime>

namespace staff {

void SqlFilter::addPrefix(const QString &column, const QString &typed)
{
    // Blank criteria are skipped. Otherwise the trimmed text passes through frame::likePrefix and
    // a trailing % makes it a prefix match, so typed " ab " binds likePrefix("ab") + "%".
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return;
    where += " AND " + column + " LIKE ? ESCAPE '\\'";
    binds << frame::likePrefix(t) + "%";
}

void SqlFilter::addEqual(const QString &column, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return;
    where += " AND " + column + " = ?";
    binds << t;
}

ColumnWidths::ColumnWidths(std::initializer_list<std::pair<const char *, int>> columns)
{
    for (const auto &[name, width] : columns) {
        m_names << QString::fromLatin1(name);
        m_widths.insert(m_names.last(), width);
    }
}

GridModel::GridModel(QString table, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_columns(std::move(columns))
{
}

QVariant GridModel::fromDb(const GridColumn &c, const QVariant &v) const
{
    // A NULL keeps the column's type but stays null, so data shows an empty cell and setData can
    // tell it apart from a real value.
    if (v.isNull()) {
        switch (c.kind) {
        case CellKind::Int: return QVariant(QMetaType::fromType<int>());
        case CellKind::Date: return QVariant(QMetaType::fromType<QDate>());
        case CellKind::DateTime: return QVariant(QMetaType::fromType<QDateTime>());
        case CellKind::Text: return QString();
        }
    }
    switch (c.kind) {
    case CellKind::Int: return v.toInt();
    // Stored text keeps only its first 10 characters, the yyyy-MM-dd part, before ISO parsing.
    case CellKind::Date: {
        // SQLite hands back the stored text, PostgreSQL a date or timestamp.
        if (v.typeId() == QMetaType::QString)
            return QDate::fromString(v.toString().left(10), Qt::ISODate);
        return v.toDate();
    }
    case CellKind::DateTime: {
        if (v.typeId() == QMetaType::QString)
            return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return v.toDateTime();
    }
    case CellKind::Text: return v.toString();
    }
    return v;
}

void GridModel::load(const QSqlDatabase &db, const SqlFilter &filter)
{
    QStringList fields;
    for (const GridColumn &c : m_columns)
        fields << c.field;
    QString sql = "SELECT id, " + fields.join(", ") + " FROM " + m_table;
    if (!filter.where.isEmpty())
        sql += " WHERE " + filter.where;
    sql += " ORDER BY id";
    // The query runs and every row is converted before the reset begins, so an exception from
    // frame::exec leaves the shown rows as they were.
    QSqlQuery q = frame::exec(db, sql, filter.binds);
    QList<Row> rows;
    while (q.next()) {
        Row r;
        r.id = q.value(0).toLongLong();
        // Cell i is read from query column i + 1 because column 0 holds the id.
        for (int i = 0; i < m_columns.size(); ++i)
            r.values << fromDb(m_columns[i], q.value(i + 1));
        rows << r;
    }
    beginResetModel();
    // setData writes through the database remembered here.
    m_db = db;
    m_rows = rows;
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int GridModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return i;
    return -1;
}

// A row out of range yields id 0.
qint64 GridModel::idAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0; }

QList<qint64> GridModel::ids() const
{
    QList<qint64> out;
    for (const Row &r : m_rows)
        out << r.id;
    return out;
}

QVariant GridModel::value(int row, const QString &field) const
{
    const int c = columnOf(field);
    // An unknown field or a row out of range gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row].values[c];
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant &v = m_rows[index.row()].values[index.column()];
    const GridColumn &c = m_columns[index.column()];
    // EditRole gives the editor the typed value. DisplayRole formats dates as yyyy-MM-dd and
    // date-times as yyyy-MM-dd HH:mm:ss.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.isNull())
        return QString();
    switch (c.kind) {
    case CellKind::Date: return v.toDate().toString("yyyy-MM-dd");
    case CellKind::DateTime: return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    case CellKind::Int: return QString::number(v.toInt());
    case CellKind::Text: return v.toString();
    }
    return v;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only columns not marked readOnly become editable; in the article grid, that is every column
    // except rq.
    if (index.isValid() && !m_columns[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const GridColumn &c = m_columns[index.column()];
    if (c.readOnly)
        return false;
    QVariant stored;
    switch (c.kind) {
    case CellKind::Text: {
        const QString text = value.toString().trimmed();
        // Length is checked on the trimmed text, and a maxLength of 0 means no limit.
        if (c.maxLength > 0 && text.size() > c.maxLength) {
            emit writeFailed(QString("“%1”最多%2个字!").arg(c.title).arg(c.maxLength));
            return false;
        }
        stored = text;
        break;
    }
    case CellKind::Int: {
        // When parseCount yields no value, the edit is refused and the cell is left untouched.
        const auto count = parseCount(value.toString());
        if (!count) {
            emit writeFailed(QString("“%1”必须为有效数值!").arg(c.title));
            return false;
        }
        stored = *count;
        break;
    }
    case CellKind::Date: {
        // Typed text must match yyyy-MM-dd exactly after trimming; a value of any other type is
        // converted with toDate.
        const QDate d = value.typeId() == QMetaType::QString ? QDate::fromString(value.toString().trimmed(), "yyyy-MM-dd")
                                                             : value.toDate();
        if (!d.isValid()) {
            emit writeFailed(QString("“%1”不是有效的日期!").arg(c.title));
            return false;
        }
        stored = d;
        break;
    }
    case CellKind::DateTime: {
        const QDateTime d = value.toDateTime();
        if (!d.isValid()) {
            emit writeFailed(QString("“%1”不是有效的日期!").arg(c.title));
            return false;
        }
        stored = d;
        break;
    }
    }
    Row &row = m_rows[index.row()];
    // An unchanged value with the same nullness skips the UPDATE and still reports success.
    if (row.values[index.column()] == stored && row.values[index.column()].isNull() == stored.isNull())
        return true;
    try {
        // The row is written by id before the cached cell changes, so a DbError leaves the cell
        // with its old value, as writeFailed promises.
        frame::exec(m_db, "UPDATE " + m_table + " SET " + c.field + " = ? WHERE id = ?", {stored, row.id});
    } catch (const frame::DbError &e) {
        emit writeFailed(e.message());
        return false;
    }
    row.values[index.column()] = stored;
    // Only this one cell is reported as changed.
    emit dataChanged(index, index);
    return true;
}

} // namespace staff
