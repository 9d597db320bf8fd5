#pragma once
// Lesson times (days a week and lessons a day of each grade) and weekly hours
// (lessons a week of each course of a grade). Each window makes the rows a
// grade or course lacks when it opens; the resets start every grade afresh.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace timetable {

// Every grade without a lesson-time row gets 5 days, 7 lessons: 4 + 3 + 0.
void addMissingLessonTimes(const QSqlDatabase &db);
// Every grade back at the defaults.
void resetLessonTimes(const QSqlDatabase &db);
// The first of the checks the lesson times must pass before their window
// closes (days, lessons, the three parts adding up, empty parts as 0); empty
// when all pass.
QString lessonTimeProblem(const QSqlDatabase &db);

// Every course of every grade without a weekly-hours row gets one with 0
// lessons, taking category, type and note from the course.
void addMissingWeeklyHours(const QSqlDatabase &db);
// Every course of every grade at 0 lessons.
void resetWeeklyHours(const QSqlDatabase &db);
// The sum of a grade's weekly hours; null when the grade has no row.
QVariant weeklyHoursTotal(const QSqlDatabase &db, const QString &grade);

} // namespace timetable
