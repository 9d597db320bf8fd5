/*
 * Applies one RecordKind's rules to the entry, query and deletion of teacher records. save checks
 * required texts, the count, dates, lengths and then the teacher code, and inserts in the kind's
 * insertColumns order. filter builds a SqlFilter from the kind's conditions and its date and range
 * columns.
 */
#include "RecordBook.h"
#include "TeacherArchive.h"
#include "frame/Database.h"

namespace staff {

namespace {

// Converts the same way as a date cell in the grid: text keeps its first 10 characters, and NULL
// gives an invalid date.
QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

} // namespace

std::optional<Refusal> RecordBook::save(const RecordInput &input)
{
    // When several required fields are blank, the first one in the kind's order is the one
    // refused.
    for (const RequiredField &r : m_kind.required)
        if (input.texts.value(r.column).trimmed().isEmpty())
            return Refusal{r.column, r.message};

    QVariant countValue;
    if (!m_kind.countColumn.isEmpty()) {
        // Parsed once here, then bound later as the number instead of the typed text.
        const auto parsed = parseCount(input.texts.value(m_kind.countColumn));
        if (!parsed)
            return Refusal{m_kind.countColumn, m_kind.countMessage, true};
        countValue = *parsed;
    }
    for (const RecordField &f : m_kind.entryFields) {
        // Every Date entry field must hold a valid date, even if it is not required. Other fields
        // are length-checked on trimmed text, which for a count field means at most 9 characters.
        if (f.kind == FieldKind::Date) {
            if (!input.dates.value(f.column).isValid())
                return Refusal{f.column, f.label + "不是有效的日期!"};
        } else if (f.maxLength > 0 && input.texts.value(f.column).trimmed().size() > f.maxLength) {
            return Refusal{f.column, QString("%1最多%2个字!").arg(f.label).arg(f.maxLength)};
        }
    }

    const QString code = input.texts.value("teacher_code").trimmed();
    // An unknown teacher code refuses the record before anything is written.
    if (!TeacherArchive(m_db).find(code))
        return Refusal{"teacher_code", "此教师编号不存在，不能添加!"};

    QVariantList binds;
    QStringList marks;
    for (const QString &column : m_kind.insertColumns) {
        const RecordField *f = m_kind.entryField(column);
        // For papers, lw_wordcount binds the parsed count, lwlz_date binds its QDate and every
        // other column binds its trimmed text. A column missing from input binds an empty string.
        if (column == m_kind.countColumn)
            binds << countValue;
        else if (f && f->kind == FieldKind::Date)
            binds << input.dates.value(column);
        else
            binds << input.texts.value(column).trimmed();
        marks << "?";
    }
    frame::exec(m_db,
                "INSERT INTO " + m_kind.table + " (" + m_kind.insertColumns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                binds);
    return std::nullopt;
}

std::variant<SqlFilter, Refusal> RecordBook::filter(const RecordQuery &query) const
{
    QVariant low, high;
    if (!m_kind.rangeColumn.isEmpty()) {
        // Both range ends are parsed before any condition is added, so a bad end refuses the whole
        // query with a field such as lw_wordcount_from.
        const auto lowValue = parseCount(query.low);
        if (!lowValue)
            return Refusal{m_kind.rangeColumn + "_from", m_kind.countMessage, true};
        const auto highValue = parseCount(query.high);
        if (!highValue)
            return Refusal{m_kind.rangeColumn + "_to", m_kind.countMessage, true};
        low = *lowValue;
        high = *highValue;
    }

    SqlFilter f;
    for (const QueryCondition &c : m_kind.conditions) {
        if (c.match == Match::Equal)
            f.addEqual(c.column, query.texts.value(c.column));
        else
            f.addPrefix(c.column, query.texts.value(c.column));
    }
    if (!m_kind.dateColumn.isEmpty()) {
        f.addBetween(m_kind.dateColumn, query.from, query.to);
    }
    if (!m_kind.rangeColumn.isEmpty() && !low.isNull() && !high.isNull()) {
        f.addBetween(m_kind.rangeColumn, low, high);
    }
    return f;
}

void RecordBook::removeOne(qint64 id) { frame::exec(m_db, "DELETE FROM " + m_kind.table + " WHERE id = ?", {id}); }

void RecordBook::removeAll(const QList<qint64> &ids)
{
    // All deletes share one transaction, which is committed only after the last one has run.
    frame::Transaction tx(m_db);
    for (qint64 id : ids)
        frame::exec(m_db, "DELETE FROM " + m_kind.table + " WHERE id = ?", {id});
    tx.commit();
}

std::pair<QDate, QDate> RecordBook::dateSpan() const
{
    if (m_kind.dateColumn.isEmpty())
        return {};
    // On an empty table, MIN and MAX return NULL, which dateOf turns into invalid dates.
    QSqlQuery q = frame::exec(m_db, "SELECT MIN(" + m_kind.dateColumn + "), MAX(" + m_kind.dateColumn + ") FROM " + m_kind.table);
    if (!q.next())
        return {};
    return {dateOf(q.value(0)), dateOf(q.value(1))};
}

} // namespace staff
