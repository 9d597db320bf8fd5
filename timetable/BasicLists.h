#pragma once
// The columns of each basic-data list as its dialog saves them and its grid
// edits them, so that both refuse a value with the same check and message.
#include "BasicData.h"

#include <QVariantMap>

namespace timetable {

enum class BasicList { Grades, Classes, Courses, Teachers, PrepMeetings, PresetTeaching };

struct ListField {
    const char *column;
    const char *label; // names the column in a refusal
    const char *box;   // the dialog's box the refusal sends the operator back to
};
// A list's table and columns; the first keyCount columns form the key its
// dialog will not store twice (0: none), refused with `duplicate`.
struct ListShape {
    const char *table;
    QList<ListField> fields;
    int keyCount;
    const char *duplicate;
};
const ListShape &shapeOf(BasicList list);

// The typed values, in the order of the list's columns, ready for saveRow.
QList<TypedField> typedFields(BasicList list, const QVariantList &values);
// Saves a row as the list's dialog does (a change that keeps its key is refused too).
SaveResult saveListRow(const QSqlDatabase &db, BasicList list, int id, const QVariantList &values,
                       const QList<TypedField> &insertOnly = {});

// A course is a main course ("主课", priority 3) or a minor one ("副课", priority 4).
SaveResult checkCourseType(const QString &type);
int coursePriority(const QString &type);
// The lesson of a preparation meeting is a whole number.
SaveResult checkLessonNumber(const QString &typed);

// One cell of a list's row edited in the grid, checked as the dialog checks
// its box: the column's width, a course's type, a lesson number, and for a key
// column the duplicate test of the row's new key against the other rows.
// `row` holds the row's values by column with the new value in place.
SaveResult checkCell(const QSqlDatabase &db, BasicList list, qint64 id, const QVariantMap &row,
                     const QString &column);

// Gives a course the priority of its (new) type; the grid runs it in the
// transaction that writes the type.
void setCoursePriority(const QSqlDatabase &db, qint64 id, const QString &type);

} // namespace timetable
