#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace evaluation {

// One row of the teacher roll eva_teacher_list: a teacher, a course and the
// classes of a grade he teaches it in (class numbers run together).
struct RollEntry {
    QString id;
    QString teacherName;
    QString gradeCode;
    QString classList;
    QString courseName;
};

// The courses the entry dialog offers.
QStringList rollCourses();

enum class RollCheck { Ok, Empty, TooWide, Duplicate };
QString rollMessage(RollCheck check);

// Adds a row, every value trimmed. Refused: an empty value, a value wider than
// its column, or a second row of the same grade, number and course (which would
// double class-teacher rows and summed counts). Throws frame::DbError.
RollCheck addTeacher(const QSqlDatabase &db, const RollEntry &entry);
// Whether a row loaded as `loaded` may hold `entry` (an edit in the grid): the
// refusals of addTeacher, a duplicate only when grade, number or course change.
// Nothing is written. Throws frame::DbError.
RollCheck checkRollRow(const QSqlDatabase &db, const RollEntry &loaded, const RollEntry &entry);
// Writes name, class list and course into the row that was opened (its grade,
// number and loaded course); the same refusals.
RollCheck changeTeacher(const QSqlDatabase &db, const RollEntry &opened, const RollEntry &entry);
// Removes the one row of that grade, number and course.
void removeTeacher(const QSqlDatabase &db, const RollEntry &row);

// The next number the dialog proposes: number + 1 in four digits; empty when
// the number is not a whole number.
QString nextTeacherNumber(const QString &number);

struct RollImport {
    int stored = 0;
    QString errors; // one line per failed row: "编号：…\t课程：…\t错误原因：…\n"
};
// Whether sheet rows (the title row already left out) hold a teacher to import:
// a row whose first cell is filled.
bool hasRollRows(const QList<QStringList> &rows);

// Imports sheet rows (the title row already left out): columns id, name, grade,
// class list, course; rows with an empty first cell are skipped. With
// `overwrite` the roll is emptied first. A failing row is listed and the others
// are kept; everything commits together. When no row can be stored nothing is
// changed, the roll is not emptied either. Throws frame::DbError.
RollImport importRoll(const QSqlDatabase &db, const QList<QStringList> &rows, bool overwrite);

// The same from the first sheet of an .xls or .xlsx file, from its second row
// on. Throws frame::WorkbookError for a file that cannot be read.
RollImport importRollFile(const QSqlDatabase &db, const QString &path, bool overwrite);

// Rebuilds the class-teacher roll from the teacher roll: one row per teacher,
// course and class, the class code being the grade code followed by one class
// number of the list as frame::splitClassRun cuts it (a class the list names
// twice, once), in the roll's order. One transaction; returns
// the rows written. Throws frame::DbError.
int generateClassTeacherRoll(const QSqlDatabase &db, int classLen);

} // namespace evaluation
