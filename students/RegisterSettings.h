#pragma once
#include "StudCodeLayout.h"

#include "frame/Database.h"

#include <QString>
#include <QStringList>

namespace students {

// Saving grades, classes and grade groups. Each save checks the typed values
// and returns the refusal to show (empty when it was written); database errors
// are thrown as frame::DbError. Statements of one save run in one transaction.

// Length of a text as the register counts a name: two for each character
// outside ASCII (one GBK character), one for the others.
int gbkLength(const QString &text);

// Which box a refusal is about, so that the dialog can put the focus there.
enum class Field { None, GradeCode, GradeName, ClassCode, ClassName, Teacher, Count, GroupName, ClassList };

struct Refusal {
    QString message;
    Field field = Field::None;
    bool isEmpty() const { return message.isEmpty(); }
};

// --- grades (xj_grade_info) ---
struct GradeEntry {
    QString id; // empty when adding
    QString gradeCode;
    QString gradeName;
};
Refusal checkGrade(const GradeEntry &entry, const StudCodeLayout &layout);
// The name alone, as the dialog and the grid check it.
Refusal checkGradeName(const QString &name);
Refusal saveGrade(const QSqlDatabase &db, const GradeEntry &entry, const StudCodeLayout &layout);
void deleteGrade(const QSqlDatabase &db, const QString &gradeCode);

// --- classes (xj_class_info) ---
struct ClassEntry {
    QString id;
    QString gradeCode;
    QString classCode;
    QString className;
    QString teacher;
    QString count; // head count as typed; empty means 0
};
Refusal checkClass(const ClassEntry &entry, const StudCodeLayout &layout);
// The fields besides the codes (name, teacher, count); an empty one passes, so
// the grid checks one edited cell by leaving the others empty.
Refusal checkClassDetails(const ClassEntry &entry);
// Gives every student of the class its new name; a rename of the class row
// runs it in the same transaction.
void renameClassStudents(const QSqlDatabase &db, const QString &classCode, const QString &className);
// Editing also renames the class for every student of it.
Refusal saveClass(const QSqlDatabase &db, const ClassEntry &entry, const StudCodeLayout &layout);
int studentsInClass(const QSqlDatabase &db, const QString &classCode);
// Removes the class row only; its students stay in the archive.
void deleteClass(const QSqlDatabase &db, const QString &classCode);
// Sets the head count of each listed class row (by id) to its students in the archive.
void refreshHeadCounts(const QSqlDatabase &db, const QList<int> &classIds);

// --- grade groups (ac_grade_group) ---
struct GroupEntry {
    QString id;
    QString groupName;
    QString gradeCode;
    QString classList;
    // The row as it was before this edit (empty when adding).
    QString oldGradeCode;
    QString oldClassList;
};
Refusal checkGroup(const GroupEntry &entry, int classLen);
// Keeps xj_student_info.group_name of the group's classes in step.
Refusal saveGroup(const QSqlDatabase &db, const GroupEntry &entry, int classLen);
void deleteGroup(const QSqlDatabase &db, int id, int classLen);
// Grades that have classes, for the group window's grade list.
QStringList gradesWithClasses(const QSqlDatabase &db);

} // namespace students
