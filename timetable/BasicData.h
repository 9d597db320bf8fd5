#pragma once
// The basic data of the timetable: grades, classes, courses and the teachers of
// each course. A save refuses a row whose key exists already (also a change
// that keeps its key), and a delete takes the rows that hang on the deleted one
// along, each in one transaction. Every text is trimmed before use.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace timetable {

// Why a save was refused (empty: saved) and the box the operator is sent back to.
struct SaveResult {
    QString refusal;
    QString field;
    bool inserted = false;
    bool clearField = false; // the box is emptied as well
    bool ok() const { return refusal.isEmpty(); }
};

// `id` 0 adds a row, otherwise changes the row with that id.
SaveResult saveGrade(const QSqlDatabase &db, int id, const QString &grade);
SaveResult saveClass(const QSqlDatabase &db, int id, const QString &grade, const QString &classCode,
                     const QString &headTeacher, const QString &memo);
// A new course gets priority 3 as a main course ("主课"), 4 as a minor one ("副课").
SaveResult saveCourse(const QSqlDatabase &db, int id, const QString &grade, const QString &course,
                      const QString &type, const QString &memo);
SaveResult saveTeacher(const QSqlDatabase &db, int id, const QString &grade, const QString &teacher,
                       const QString &course, const QString &duties, const QString &memo);

// A grade takes its classes, lesson times, weekly hours and teacher candidates
// along (its courses and teachers stay); a class, course or teacher its
// candidates of the grade; a course also its weekly hours of the grade.
void deleteGrade(const QSqlDatabase &db, int id);
void deleteClass(const QSqlDatabase &db, int id);
void deleteCourse(const QSqlDatabase &db, int id);
void deleteTeacher(const QSqlDatabase &db, int id);

// The class numbers "01" to "25" and the suggested courses of the dialogs.
QStringList classNumbers();
QStringList suggestedCourses();
QStringList suggestedGrades();

// The entry after `current` in `list`, so that the next class or course can be
// entered at once; the first entry for a text not in the list, the last stays.
QString nextListEntry(const QStringList &list, const QString &current);

// A typed value for a column, with the label and box that name it to the operator.
struct TypedField {
    QString column;
    QString label;
    QString box;
    QVariant value; // texts are trimmed before use
};
// Refuses the first value that does not fit its declared column (too long, too
// many digits, a minus sign on a count), the same on both engines.
SaveResult checkWidths(const QString &table, const QList<TypedField> &fields);
bool isWholeNumber(const QString &text);

// Whether another row than `exceptId` holds the key values.
bool keyTaken(const QSqlDatabase &db, const QString &table, const QList<TypedField> &key, qint64 exceptId = 0);

// Saves a row by id (0: a new row) after the width checks and, with keyCount > 0,
// the duplicate test on the first keyCount fields, which refuses with `duplicate`.
// `insertOnly` fields are written by an insert only. Table and column names
// come from the caller's fixed lists.
SaveResult saveRow(const QSqlDatabase &db, const QString &table, int id, QList<TypedField> fields, int keyCount = 0,
                   const QString &duplicate = {}, const QList<TypedField> &insertOnly = {});

} // namespace timetable
