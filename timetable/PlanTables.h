#pragma once
// Rows typed into the preparation-meeting table, the preset teaching table and
// the teaching plan. None of them refuses a repeated row; numbers must be
// numbers before anything is written.
#include "BasicData.h"

#include <QSqlDatabase>
#include <QString>

namespace timetable {

struct PrepMeeting {
    QString grade, course, week, amPm, lesson, memo;
};
struct TeachingRow {
    QString grade, course, classCode, teacher;
};

// `id` 0 adds a row, otherwise changes the row with that id.
SaveResult savePrepMeeting(const QSqlDatabase &db, int id, const PrepMeeting &row);
SaveResult savePresetTeaching(const QSqlDatabase &db, int id, const TeachingRow &row);
// A plan row gets the weekly lessons as both its total and its lessons left,
// whatever was placed before.
SaveResult savePlanRow(const QSqlDatabase &db, int id, const TeachingRow &row, const QString &weeklyLessons);

enum class PlanTable { PrepMeetings, PresetTeaching, Plan };
void deletePlanTableRow(const QSqlDatabase &db, PlanTable table, int id);

// Plan rows without a type take category, type and priority from their course,
// as the plan browser does when it closes.
void completeUntypedPlanRows(const QSqlDatabase &db);

} // namespace timetable
