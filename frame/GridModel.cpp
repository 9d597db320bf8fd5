/*
 * Presents one database table as a Qt table model whose rows each keep their key as loaded, the
 * current values and the values as loaded. load or setQuery runs a SELECT, and readRows turns each
 * result row into typed values through fromDb. Edits pass checkValue in setData and are later
 * written by submitRow as an UPDATE of only the changed columns. That UPDATE finds the row through
 * its loaded key, built by keyCondition. refresh, submitRow and the large-field calls reuse the
 * connection stored by setQuery, so one of load or setQuery must run first.
 */
#include "GridModel.h"
#include "Database.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>
#include <stdexcept>

namespace frame {

namespace {

void requirePlainName(const QString &name)
{
    // Names are pasted into SQL text, so only identifiers that start with a letter or underscore
    // pass. "grade_code" is accepted, while "a b" or "x;y" throws.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("grid: not a plain table or field name: " + name.toStdString());
}

QDate dateOf(const QVariant &v)
{
    // SQLite hands back the stored text, PostgreSQL a date or timestamp.
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
    return v.toDate();
}

// Tries ISO with milliseconds, then a space-separated form with seconds, then one without seconds,
// then a bare date at midnight. The result is an invalid QDateTime if none of these match.
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v.toDateTime();
    const QString t = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!d.isValid() && QDate::fromString(t, Qt::ISODate).isValid())
        d = QDate::fromString(t, Qt::ISODate).startOfDay();
    return d;
}

// For example, 0.125 becomes 12.5, which rounds to 13, giving 0.13; -0.125 gives -0.13.
double twoDecimals(double v) { return std::round(v * 100.0) / 100.0; } // half away from zero

// A checked number as its column stores it: rounded to the column's decimals
// (two where the schema does not say), half away from zero.
double storedNumber(const ColumnLimit &limit, const QString &text)
{
    if (!limit.isNumber())
        return twoDecimals(text.toDouble());
    // With scale 1, text "0.25" becomes 2.5, which rounds to 3, giving 0.3.
    const double unit = std::pow(10.0, limit.scale);
    return std::round(text.toDouble() * unit) / unit;
}

// A NULL from the database becomes a null of the column's type, so data() shows it as empty text.
// Loaded decimals are rounded to two places whatever the column's scale.
QVariant fromDb(const GridColumn &c, const QVariant &v)
{
    switch (c.kind) {
    case GridColumn::Integer:
        return v.isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(v.toLongLong());
    case GridColumn::Decimal:
        return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(twoDecimals(v.toDouble()));
    case GridColumn::Date:
        return v.isNull() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(dateOf(v));
    case GridColumn::DateTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(dateTimeOf(v));
    case GridColumn::Text: return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
    return v;
}

// Nullness is compared first, so a cleared number counts as a change from a stored 0.
bool sameValue(const QVariant &a, const QVariant &b) { return a.isNull() == b.isNull() && a == b; }

} // namespace

GridModel::GridModel(QString table, QString keyField, QList<GridColumn> columns, QObject *parent)
    : GridModel(std::move(table), QStringList{std::move(keyField)}, std::move(columns), parent)
{
}

// Throws invalid_argument for a name that is not plain or for an empty key list. A column without
// a known limit takes the limit from the schema. A text column's width is capped at the schema
// width: width 50 on a varchar(20) becomes 20, and 0 becomes 20.
GridModel::GridModel(QString table, QStringList keyFields, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_keyFields(std::move(keyFields)),
      m_columns(std::move(columns))
{
    requirePlainName(m_table);
    if (m_keyFields.isEmpty())
        throw std::invalid_argument("grid: a table needs a key");
    for (const QString &k : m_keyFields)
        requirePlainName(k);
    for (GridColumn &c : m_columns) {
        requirePlainName(c.field);
        if (!c.limit.isKnown())
            c.limit = ColumnLimit::of(m_table, c.field);
        if (c.limit.kind == ColumnLimit::Kind::Text && (c.width <= 0 || c.width > c.limit.width))
            c.width = c.limit.width;
    }
}

void GridModel::setLargeFields(const QStringList &fields)
{
    for (const QString &f : fields)
        requirePlainName(f);
    m_largeFields = fields;
}

void GridModel::load(const QSqlDatabase &db, const SqlFilter &filter, const QString &orderBy)
{
    // Key fields come first; a column already among them (compared case-insensitively) is not
    // selected twice.
    QStringList fields = m_keyFields;
    for (const GridColumn &c : m_columns)
        if (!fields.contains(c.field, Qt::CaseInsensitive))
            fields << c.field;
    // orderBy goes into the SQL as written; when it is empty the rows are sorted by the key
    // fields.
    const QString order = orderBy.isEmpty() ? m_keyFields.join(QStringLiteral(", ")) : orderBy;
    setQuery(db,
             QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_table +
                 filter.whereClause() + QStringLiteral(" ORDER BY ") + order,
             filter.binds());
}

void GridModel::setQuery(const QSqlDatabase &db, const QString &select, const QVariantList &binds)
{
    // exec runs before anything is stored, so if it throws, the previous query, connection and
    // rows stay in place.
    QSqlQuery q = exec(db, select, binds);
    m_db = db;
    m_select = select;
    m_binds = binds;
    readRows(q);
}

void GridModel::refresh()
{
    // Nothing to re-run before load or setQuery.
    if (m_select.isEmpty())
        return;
    QSqlQuery q = exec(m_db, m_select, m_binds);
    readRows(q);
}

void GridModel::readRows(QSqlQuery &q)
{
    // Field positions are looked up by name once. A field missing from the result gives -1 and
    // then a null value.
    const QSqlRecord rec = q.record();
    QList<int> keyPositions, positions;
    for (const QString &k : m_keyFields)
        keyPositions << rec.indexOf(k);
    for (const GridColumn &c : m_columns)
        positions << rec.indexOf(c.field);
    QList<Row> rows;
    while (q.next()) {
        Row r;
        for (const int p : keyPositions)
            r.key << (p >= 0 ? q.value(p) : QVariant());
        for (int i = 0; i < m_columns.size(); ++i)
            r.values << fromDb(m_columns[i], positions[i] >= 0 ? q.value(positions[i]) : QVariant());
        r.original = r.values;
        rows << r;
    }
    // The rows are built fully before the reset, so views never see a half-filled model.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void GridModel::setReadOnly(bool on)
{
    m_readOnly = on;
    // Tells views that every cell may have changed, since flags() now answers differently.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A single key yields its plain value; a compound key yields a QVariantList in m_keyFields order.
QVariant GridModel::keyOf(const Row &r) const { return r.key.size() == 1 ? r.key[0] : QVariant(r.key); }

QVariant GridModel::key(int row) const { return row >= 0 && row < m_rows.size() ? keyOf(m_rows[row]) : QVariant(); }

QVariantList GridModel::keys() const
{
    QVariantList out;
    for (const Row &r : m_rows)
        out << keyOf(r);
    return out;
}

QList<qint64> GridModel::ids() const
{
    QList<qint64> out;
    // Reads only the first key part; a null or non-numeric part gives 0.
    for (const Row &r : m_rows)
        out << r.key[0].toLongLong();
    return out;
}

int GridModel::rowOfKey(const QVariant &key) const
{
    if (!key.isValid())
        return -1;
    const QVariantList wanted = m_keyFields.size() == 1 ? QVariantList{key} : key.toList();
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariantList &k = m_rows[r].key;
        bool same = k.size() == wanted.size();
        for (int i = 0; same && i < k.size(); ++i)
            same = k[i].isNull() == wanted[i].isNull() && k[i].toString() == wanted[i].toString();
        if (same)
            return r;
    }
    return -1;
}

bool GridModel::isChanged(int row, const QString &field) const
{
    const int c = columnOf(field);
    return row >= 0 && row < m_rows.size() && c >= 0 && !sameValue(m_rows[row].values[c], m_rows[row].original[c]);
}

QVariant GridModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Columns are searched before key fields, so a key field that is also a column returns its
    // current value, possibly edited, rather than the loaded key.
    if (const int c = columnOf(field); c >= 0)
        return m_rows[row].values[c];
    for (int i = 0; i < m_keyFields.size(); ++i)
        if (m_keyFields[i].compare(field, Qt::CaseInsensitive) == 0)
            return m_rows[row].key[i];
    return {};
}

bool GridModel::hasPendingEdits(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const Row &r = m_rows[row];
    for (int i = 0; i < r.values.size(); ++i)
        if (!sameValue(r.values[i], r.original[i]))
            return true;
    return false;
}

// The row's key as loaded; a NULL part of a key matches only NULL.
QString GridModel::keyCondition(const Row &r, QVariantList *binds) const
{
    QStringList parts;
    // Binds are appended after whatever the list already holds, in key order. With keys
    // (grade_code, id) and a null id this gives "grade_code = ? AND id IS NULL" with one bind.
    for (int i = 0; i < m_keyFields.size(); ++i) {
        if (r.key[i].isNull()) {
            parts << m_keyFields[i] + QStringLiteral(" IS NULL");
        } else {
            parts << m_keyFields[i] + QStringLiteral(" = ?");
            *binds << r.key[i];
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

QList<int> GridModel::pendingRows() const
{
    QList<int> out;
    for (int r = 0; r < m_rows.size(); ++r)
        if (hasPendingEdits(r))
            out << r;
    return out;
}

int GridModel::appendRow()
{
    Row r;
    for (int i = 0; i < m_keyFields.size(); ++i)
        r.key << QVariant();
    for (const GridColumn &c : m_columns)
        r.values << fromDb(c, QVariant());
    // values equal original, so the new row has no pending edits. The appended mark makes
    // submitRow skip it, so no UPDATE is ever sent for it.
    r.original = r.values;
    r.appended = true;
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows << r;
    endInsertRows();
    return row;
}

void GridModel::dropRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

bool GridModel::submitRow(int row)
{
    // Returns true with nothing to write when write-back is held, the row is appended, or nothing
    // differs from the loaded values.
    if (m_writeBack == WriteBack::Held || isAppendedRow(row) || !hasPendingEdits(row))
        return true;
    Row &r = m_rows[row];
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (sameValue(r.values[i], r.original[i]))
            continue;
        sets << m_columns[i].field + QStringLiteral(" = ?");
        const QVariant &v = r.values[i];
        // SET binds come first and in the same order as sets; the key binds follow.
        binds << (m_columns[i].kind == GridColumn::Text ? QVariant(boundText(v.toString())) : v);
    }
    const QString where = keyCondition(r, &binds);
    try {
        const QString update = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") +
                               sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
        // The callback and the UPDATE run in one Transaction, committed only after both succeed.
        if (m_writeAlongside) {
            Transaction tx(m_db);
            m_writeAlongside(m_db, row);
            exec(m_db, update, binds);
            tx.commit();
        } else {
            exec(m_db, update, binds);
        }
    } catch (const DbError &e) {
        // On a database error the row's edits are dropped and the message is passed on through
        // writeFailed.
        revertRow(row);
        emit writeFailed(e.message());
        return false;
    }
    // A key field edited as a column addresses the row by its new value from now on.
    for (int i = 0; i < m_keyFields.size(); ++i)
        if (const int c = columnOf(m_keyFields[i]); c >= 0 && !sameValue(r.values[c], r.original[c]))
            r.key[i] = binds[sets.indexOf(m_columns[c].field + QStringLiteral(" = ?"))];
    // The written values become the loaded state, so the row no longer counts as pending.
    r.original = r.values;
    return true;
}

void GridModel::revertRow(int row)
{
    // hasPendingEdits also returns false for an out-of-range row, so such a row is ignored here.
    if (!hasPendingEdits(row))
        return;
    m_rows[row].values = m_rows[row].original;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void GridModel::checkLarge(const QString &field) const
{
    // Only fields given to setLargeFields (compared case-insensitively) may be pasted into the SQL
    // of fetchLarge and storeLarge.
    if (!m_largeFields.contains(field, Qt::CaseInsensitive))
        throw std::invalid_argument("grid: not a large field of the table: " + field.toStdString());
}

QVariant GridModel::fetchLarge(int row, const QString &field) const
{
    checkLarge(field);
    if (row < 0 || row >= m_rows.size())
        return {};
    QVariantList binds;
    // Reads the field by the row's key as loaded, not by any edited key column.
    const QString where = keyCondition(m_rows[row], &binds);
    return scalar(m_db, QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + m_table +
                            QStringLiteral(" WHERE ") + where,
                  binds);
}

void GridModel::storeLarge(int row, const QString &field, const QVariant &value)
{
    checkLarge(field);
    if (row < 0 || row >= m_rows.size())
        return;
    // The value is bound first, matching the first "?" in the statement, and the key binds follow
    // it.
    QVariantList binds{value};
    const QString where = keyCondition(m_rows[row], &binds);
    exec(m_db, QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + field + QStringLiteral(" = ? WHERE ") + where,
         binds);
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant &v = m_rows[index.row()].values[index.column()];
    // Editors get the typed value; display text is formatted per kind, with decimals always shown
    // to two places and null shown as empty.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.isNull())
        return QString();
    switch (m_columns[index.column()].kind) {
    case GridColumn::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case GridColumn::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case GridColumn::Decimal: return QString::number(v.toDouble(), 'f', 2);
    case GridColumn::Integer: return QString::number(v.toLongLong());
    case GridColumn::Text: return v.toString();
    }
    return v;
}

// Returns a refusal message, or an empty string on success, in which case the checked value is
// written to stored.
QString GridModel::checkValue(const GridColumn &c, const QVariant &typed, QVariant *stored)
{
    const bool isText = typed.typeId() == QMetaType::QString;
    const QString text = typed.toString().trimmed();
    switch (c.kind) {
    case GridColumn::Text:
        // Width counts characters after trimming: with a width of 4, "abcde" is refused.
        if (c.width > 0 && text.size() > c.width)
            return QStringLiteral("%1最多%2个字！").arg(c.title).arg(c.width);
        // A number column shown as typed text still holds only what fits it.
        if (c.limit.isNumber())
            if (QString refusal = c.limit.refusal(c.title, text); !refusal.isEmpty())
                return refusal;
        *stored = boundText(text);
        return {};
    case GridColumn::Integer: {
        // Empty text clears the number to null.
        if (isText && text.isEmpty()) {
            *stored = QVariant(QMetaType::fromType<qlonglong>());
            return {};
        }
        // At most 18 digits, so any accepted text fits in a qlonglong.
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,18}$"));
        if (!whole.match(text).hasMatch())
            return QStringLiteral("%1必须为有效数值！").arg(c.title);
        if (QString refusal = c.limit.refusal(c.title, text); !refusal.isEmpty())
            return refusal;
        *stored = text.toLongLong();
        return {};
    }
    case GridColumn::Decimal: {
        if (isText && text.isEmpty()) {
            *stored = QVariant(QMetaType::fromType<double>());
            return {};
        }
        // Allows up to 15 digits before the point, and accepts forms such as ".5" and "5.".
        static const QRegularExpression number(QStringLiteral("^-?([0-9]{1,15}(\\.[0-9]*)?|\\.[0-9]+)$"));
        if (!number.match(text).hasMatch())
            return QStringLiteral("%1必须为有效数值！").arg(c.title);
        if (QString refusal = c.limit.refusal(c.title, text); !refusal.isEmpty())
            return refusal;
        *stored = storedNumber(c.limit, text);
        return {};
    }
    case GridColumn::Date: {
        // Text must be exactly yyyy-MM-dd; values that are not text, such as those from a date
        // editor, are converted directly.
        const QDate d = isText ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : typed.toDate();
        if (!d.isValid())
            return QStringLiteral("%1不是有效的日期！").arg(c.title);
        *stored = d;
        return {};
    }
    case GridColumn::DateTime: {
        // Typed text accepts the same forms as values read from the database.
        const QDateTime d = isText ? dateTimeOf(text) : typed.toDateTime();
        if (!d.isValid())
            return QStringLiteral("%1不是有效的日期！").arg(c.title);
        *stored = d;
        return {};
    }
    }
    return {};
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size() ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    QVariant stored;
    const QString refusal = checkValue(m_columns[index.column()], value, &stored);
    if (!refusal.isEmpty()) {
        // A refused value is reported through refused and leaves the cell as it was.
        emit refused(refusal);
        return false;
    }
    QVariant &cell = m_rows[index.row()].values[index.column()];
    // An unchanged value succeeds without a signal or a write.
    if (sameValue(cell, stored))
        return true;
    cell = stored;
    emit dataChanged(index, index);
    // In OnRowLeave mode the write waits; otherwise submitRow runs now, and in Held mode it
    // returns true without writing.
    return m_writeBack == WriteBack::OnRowLeave || submitRow(index.row());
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
    // A cell is editable only when neither the model nor its column is read-only.
    if (index.isValid() && !m_readOnly && !m_columns[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace frame
