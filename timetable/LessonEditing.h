#pragma once
// Placing and clearing lessons by hand, from a class's timetable (class side)
// or from a teacher's (teacher side). Every change keeps both grids and the
// plan's remaining counts in step and runs in one transaction; a refusal
// changes nothing and says why in the message the operator sees.
#include "SlotKey.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace timetable {

// The outcome of a change: empty `refusal` when it was made.
struct EditResult {
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// A plan row that still has lessons to place.
struct PlanChoice {
    int id = 0;
    QString grade;
    QString classKey;
    QString course;
    QString teacher;
    int remaining = 0;
};

enum class ClearKind {
    KeepFree, // the cell is marked "空课" (class side) or "空班" (teacher side)
    Clear,    // the cell is emptied
};

struct ClassCell {
    QString course;
    QString teacher;
};

// A teacher's cell as the teacher editor shows it: the first of the teacher's
// grade rows whose cell is taken, with the grade of that row.
struct TeacherCellView {
    QString grade;
    QString cls;
    QString course;
};

// --- class side ---
// Plan rows of the class with lessons left, in plan order.
QList<PlanChoice> classPlanChoices(const QSqlDatabase &db, const QString &classKey);
// Places the course chosen for the cell: its plan row of the class gives the teacher.
EditResult chooseClassCourse(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &course);
EditResult placeClassLesson(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const PlanChoice &row);
EditResult clearClassLesson(const QSqlDatabase &db, const QString &classKey, const Slot &slot, ClearKind kind);

// --- teacher side ---
QList<PlanChoice> teacherPlanChoices(const QSqlDatabase &db, const QString &teacher);
// The teachers of every grade's plan, by name.
QStringList plannedTeachers(const QSqlDatabase &db);
EditResult chooseTeacherClass(const QSqlDatabase &db, const QString &teacher, const Slot &slot, const QString &classKey);
EditResult placeTeacherLesson(const QSqlDatabase &db, const QString &teacher, const Slot &slot, const PlanChoice &row);
EditResult clearTeacherLesson(const QSqlDatabase &db, const QString &teacher, const Slot &slot, ClearKind kind);

// --- reading the grids ---
ClassCell classCell(const QSqlDatabase &db, const QString &classKey, const Slot &slot);
// All cells of a class row, by slotIndex; empty cells when the class has no row.
QList<ClassCell> classCells(const QSqlDatabase &db, const QString &classKey);
TeacherCellView teacherCellView(const QSqlDatabase &db, const QString &teacher, const Slot &slot);
QList<TeacherCellView> teacherCellViews(const QSqlDatabase &db, const QString &teacher);
// The class keys of a grade's class rows, in class order.
QStringList gradeClassKeys(const QSqlDatabase &db, const QString &grade);

// Slots (by slotIndex) where the teacher has a lesson in any grade, or the class has one.
QList<bool> teacherBusyMarks(const QSqlDatabase &db, const QString &teacher);
QList<bool> classBusyMarks(const QSqlDatabase &db, const QString &classKey);

} // namespace timetable
