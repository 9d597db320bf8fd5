#pragma once
// The arrangement's limits: half-day rules of a course, blocked lessons of a
// teacher, courses needing a shared room, double lessons, lessons spread over
// the week, and combined classes (stored only). Boxes are checked in the order
// the window shows them; `SaveResult::field` names the box to return to:
// "grade", "course", "operator", "week", "am_pm", "teacher", "hour", "class".
#include "BasicData.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace timetable {

// Only one row per grade, course and operator ("只可以" / "不可以").
SaveResult addCourseLimit(const QSqlDatabase &db, const QString &grade, const QString &course, const QString &op,
                          const QString &week, const QString &amPm);
SaveResult addTeacherLimit(const QSqlDatabase &db, const QString &teacher, const QString &week, const QString &hour);

enum class LimitTable { Course, Teacher, Field, Link, Across, CombinedClass, CombinedPartner };
QString limitTableName(LimitTable table);

// Field, Link or Across.
SaveResult addGradeCourseLimit(const QSqlDatabase &db, LimitTable table, const QString &grade, const QString &course);

// A combined class takes its teacher from the plan; nothing is added when the
// plan has no such class and course.
SaveResult addCombinedClass(const QSqlDatabase &db, const QString &grade, const QString &classCode,
                            const QString &course);
// The classes that may join a combined-class row: the same course and teacher
// in the plan of `grade`, other than the row's own class.
QStringList combinedPartnerChoices(const QSqlDatabase &db, int combinedId, const QString &grade);
// A partner class must not come before the row's own class.
SaveResult addCombinedPartner(const QSqlDatabase &db, int combinedId, const QString &grade, const QString &classCode);

void deleteLimitRow(const QSqlDatabase &db, LimitTable table, int id);

// The courses of a grade's plan, for the course boxes.
QStringList plannedCourses(const QSqlDatabase &db, const QString &grade);

} // namespace timetable
