#pragma once
// A grade's timetable as a whole: one backup copy per grade, restoring it, and
// starting the grade afresh from a newly built teaching plan. Each runs in one
// transaction, so a failure leaves the grade as it was.
#include "TeachingPlan.h"

#include <QSqlDatabase>
#include <QString>

namespace timetable {

// Replaces the grade's backup with its grids and plan as they are now.
void backupGrade(const QSqlDatabase &db, const QString &grade);

// Puts the grade's backup in place of its grids and plan; the plan rows get new
// ids. A grade that was never backed up is left empty.
void restoreGrade(const QSqlDatabase &db, const QString &grade);

// Rebuilds the grade's plan (asking through the callbacks, see build_teach_data),
// then empties its grids and gives every planned class and teacher a fresh row,
// the classes with their head teachers. A plan that stopped for a missing
// teacher still gets its grids rebuilt from the rows made before the stop.
TeachPlanResult initialiseGrade(const QSqlDatabase &db, const QString &grade, const TeachPlanCallbacks &callbacks);

// Days and lessons per day of a grade's week, when it has a lesson-time row.
struct WeekSize {
    int days = 0;
    int hours = 0;
};
bool readWeekSize(const QSqlDatabase &db, const QString &grade, WeekSize *size);

} // namespace timetable
