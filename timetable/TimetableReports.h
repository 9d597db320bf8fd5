#pragma once
// The printed timetables and lists, each a template in the folder "report"
// named after its report, filled from the grid rows. School-wide timetables
// show lessons 1-6 of days 1-6 on A3 landscape under the school name, the
// selection and the school-year text; single timetables lessons 1-7 of days
// 1-6, one class or teacher per A5 page; the lists are A4.
#include "frame/Report.h"

#include <QSqlDatabase>
#include <QString>

namespace timetable {

// 1 school class timetable, 2 school teacher timetable, 3 both, 4 class
// timetables, 5 class timetables with teachers; the classes whose key begins
// with the grade followed by the class (an empty grade: every class).
frame::Report classTimetableReport(const QSqlDatabase &db, int number, const QString &grade, const QString &classCode);
// 1 teacher timetables, 2 school class timetable, 3 school teacher timetable,
// 4 both, by teacher; the teachers whose name begins with `teacher`.
frame::Report teacherTimetableReport(const QSqlDatabase &db, int number, const QString &teacher);

enum class ListReport { TeacherDuties, TeachingPlan, Courses, PrepMeetings };
frame::Report listReport(const QSqlDatabase &db, ListReport which);

} // namespace timetable
