#pragma once
// Statements on the two timetable grids that the arrangement and the editors
// share. Slot columns are named from the slot's two integers; every other value
// is bound.
#include "SlotKey.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace timetable {

// Gives every class and every teacher of the teaching plans (all grades) a grid
// row and copies the head teachers into the class grid.
void prepare_grid_rows(const QSqlDatabase &db);

// True when the teacher has a lesson in the slot in any grade (class grid), or
// his teacher-grid cell of any grade is taken (a lesson or "空班").
bool teacher_busy(const QSqlDatabase &db, const Slot &slot, const QString &teacher);

// True when the class has a grid row and its cell in the slot is empty or NULL.
bool free_cell(const QSqlDatabase &db, const QString &classKey, const Slot &slot);

// The class cell gets course and teacher, the teacher's cell of `grade` gets the
// class key and the course. The plan row's count is the caller's.
void write_lesson(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &teacher,
                  const QString &course, const QString &grade);

// A "体育" class joined to the teacher's "体育" lesson of the slot: the class cell
// gets the lesson, the teacher's cell of `grade` gets the class number appended.
void write_combined_pe(const QSqlDatabase &db, const QString &classKey, const Slot &slot, const QString &teacher,
                       const QString &grade);

// The teacher cell text after another class joins a combined "体育" lesson.
inline QString combined_pe_cell(const QString &cell, const QString &classKey)
{
    return cell + classNumberOfClassKey(classKey);
}

// The class keys a teacher cell of `grade` stands for. A combined cell is the
// grade name followed by the two-character numbers of its classes; a text that
// is not of that form stands for itself. "空班" and an empty cell stand for none.
QStringList classKeysOfTeacherCell(const QString &cell, const QString &grade);

// The teacher cell after `classKey` leaves it: its number is taken out, never a
// digit of the grade name; empty when no class is left.
QString cellWithoutClass(const QString &cell, const QString &grade, const QString &classKey);

} // namespace timetable
