#pragma once
#include "ColumnWidths.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace staff {

enum class FieldKind { Text, Choice, Date, Count };

// A typed field of an entry or query page.
struct RecordField {
    QString column;
    QString label;
    FieldKind kind = FieldKind::Text;
    QStringList choices; // Choice: the list offered (typed text is accepted too)
    int maxLength = 0;
    QString hint;        // a second label beside the field, e.g. "（奖项）"
};

struct RequiredField {
    QString column;
    QString message;
};

enum class Match { Prefix, Equal };

struct QueryCondition {
    QString column;
    Match match = Match::Prefix;
};

// One kind of teacher record (awards, open lessons, papers): its table, texts,
// fields and rules. The entry and query windows and RecordBook are written
// once against this description.
struct RecordKind {
    QString tag; // the teacher picker's caller tag: "gain", "gkk", "lwlz"
    QString table;
    QString entryCaption, entryPage, entryBrowsePage;
    QString queryCaption, queryPage, queryBrowsePage;

    QList<RecordField> entryFields;     // in the order of the entry page
    QList<RequiredField> required;      // checked in this order
    QString countColumn;                // a count that must be a whole number, or empty
    QString countMessage;
    QStringList insertColumns;          // in the order of the INSERT
    QStringList clearedAfterSave;
    bool copiesCourseGroup = false;     // the teacher's subject group is copied too

    QList<GridColumn> gridColumns;
    QList<RecordField> queryFields;     // in the order of the query page
    QList<QueryCondition> conditions;   // in the order they are applied
    QString dateColumn;                 // always filtered by a date range, or empty
    QString rangeColumn;                // a numeric range applied when both ends are given, or empty

    const RecordField *entryField(const QString &column) const;

    static const RecordKind &awards();
    static const RecordKind &openLessons();
    static const RecordKind &papers();
};

} // namespace staff
