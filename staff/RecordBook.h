#pragma once
#include "RecordKind.h"
#include "Refusal.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <variant>

namespace staff {

// What an entry page holds: texts by column, dates by column.
struct RecordInput {
    QHash<QString, QString> texts;
    QHash<QString, QDate> dates;
};

// What a query page holds; the date range applies to kinds with a date column,
// the numeric range (low, high) to kinds with a range column.
struct RecordQuery {
    QHash<QString, QString> texts;
    QDate from, to;
    QString low, high;
};

// Entry, query and deletion of one kind of teacher record.
class RecordBook {
public:
    RecordBook(const RecordKind &kind, QSqlDatabase db) : m_kind(kind), m_db(std::move(db)) {}

    const RecordKind &kind() const { return m_kind; }

    // Checks and appends a record; a refusal leaves the table unchanged. Throws frame::DbError.
    std::optional<Refusal> save(const RecordInput &input);
    // The filter of a query, or why the query cannot run (a range end that is no number;
    // its field is "<column>_from" or "<column>_to").
    std::variant<SqlFilter, Refusal> filter(const RecordQuery &query) const;
    void removeOne(qint64 id);
    // Deletes the listed records together: all of them or, on an error, none.
    void removeAll(const QList<qint64> &ids);
    // The earliest and latest date of the kind's date column (invalid dates when there is none).
    std::pair<QDate, QDate> dateSpan() const;

private:
    const RecordKind &m_kind;
    QSqlDatabase m_db;
};

} // namespace staff
