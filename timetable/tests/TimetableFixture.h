#pragma once
// Small builders for timetable tests: grades, plan rows, limits and grid cells
// written straight into the tables.
#include "timetable/SlotKey.h"

#include <QSqlDatabase>
#include <QString>

namespace fixture {

struct Cell {
    QString course;
    QString teacher;
};
struct TeacherCell {
    QString cls;
    QString course;
};

// A grade with a lesson-time row (days <= 0: no row).
void addGrade(const QSqlDatabase &db, const QString &grade, int days, int hours, int morning);
void addPlan(const QSqlDatabase &db, const QString &grade, const QString &classCode, const QString &course,
             const QString &teacher, int hours, int pri = 3, const QString &type = QStringLiteral("主课"));
// pk_limit_link, pk_limit_across or pk_limit_field.
void addLimit(const QSqlDatabase &db, const QString &table, const QString &grade, const QString &course);
void addCourseLimit(const QSqlDatabase &db, const QString &grade, const QString &course, const QString &op,
                    const QString &week, const QString &halfDay);
void addTeacherLimit(const QSqlDatabase &db, const QString &teacher, int week, int hour);

Cell cell(const QSqlDatabase &db, const QString &classKey, int hour, int day);
TeacherCell teacherCell(const QSqlDatabase &db, const QString &grade, const QString &teacher, int hour, int day);
// Writes a class cell (the class needs a grid row: prepare_grid_rows).
void setCell(const QSqlDatabase &db, const QString &classKey, int hour, int day, const QString &course,
             const QString &teacher);
void setTeacherCell(const QSqlDatabase &db, const QString &grade, const QString &teacher, int hour, int day,
                    const QString &cls, const QString &course);
int remaining(const QSqlDatabase &db, const QString &grade, const QString &classCode, const QString &course);
// The slots (hour, day) where the class has the course.
QList<timetable::Slot> slotsOf(const QSqlDatabase &db, const QString &classKey, const QString &course);

// Copies the report templates from the source folder into the program folder's "report".
void copyTemplates(const QString &appDir, const QString &sourceDir);
// The pages of a PDF file as written by the reports; -1 when it cannot be read.
int pdfPages(const QString &path);

// The grids mirror each other, each plan row's remaining count is its total less
// the cells placed, and no teacher is in two places in one slot. Empty when all
// hold, else the first fault found.
QString brokenInvariant(const QSqlDatabase &db);

} // namespace fixture
