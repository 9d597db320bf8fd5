/*
 * Saves and deletes rows of the preparation-meeting, preset-teaching and plan tables. The first
 * two go through saveListRow with their BasicList layout; plan rows use saveRow directly because
 * they add two lesson-count columns from one box. completeUntypedPlanRows fills category, type and
 * priority from pk_course.
 */
#include "PlanTables.h"
#include "BasicLists.h"

#include "frame/Database.h"

namespace timetable {

using frame::exec;

SaveResult savePrepMeeting(const QSqlDatabase &db, int id, const PrepMeeting &typed)
{
    // The lesson number is checked before anything is written, then stored trimmed as an int.
    if (SaveResult r = checkLessonNumber(typed.lesson); !r.ok())
        return r;
    return saveListRow(db, BasicList::PrepMeetings, id,
                       {typed.grade, typed.course, typed.week, typed.amPm, typed.lesson.trimmed().toInt(), typed.memo});
}

namespace {

QList<TypedField> teachingFields(const TeachingRow &typed)
{
    // Describes the four shared values with the PresetTeaching list's field layout.
    return typedFields(BasicList::PresetTeaching, {typed.grade, typed.course, typed.classCode, typed.teacher});
}

} // namespace

SaveResult savePresetTeaching(const QSqlDatabase &db, int id, const TeachingRow &typed)
{
    return saveListRow(db, BasicList::PresetTeaching, id, {typed.grade, typed.course, typed.classCode, typed.teacher});
}

SaveResult savePlanRow(const QSqlDatabase &db, int id, const TeachingRow &typed, const QString &weeklyLessons)
{
    if (!isWholeNumber(weeklyLessons))
        return {QStringLiteral("请选择周课时数！"), "combo_week_hour"};
    // A box of " 4 " writes 4 to both course_hour and course_hour_first, so saving an existing row
    // resets both counts.
    const int n = weeklyLessons.trimmed().toInt();
    return saveRow(db, "pk_teach_course_result", id,
                   teachingFields(typed) + QList<TypedField>{{"course_hour", "周课时数", "combo_week_hour", n},
                                                             {"course_hour_first", "周课时数", "combo_week_hour", n}});
}

void deletePlanTableRow(const QSqlDatabase &db, PlanTable table, int id)
{
    // Any value other than the two named falls through to the plan table.
    const char *name = table == PlanTable::PrepMeetings     ? "pk_prep_course"
                       : table == PlanTable::PresetTeaching ? "pk_teach_course"
                                                            : "pk_teach_course_result";
    exec(db, QString("DELETE FROM %1 WHERE id = ?").arg(name), {id});
}

void completeUntypedPlanRows(const QSqlDatabase &db)
{
    // When several pk_course rows share a name, the lowest id supplies all three values, since
    // every pick uses this subquery.
    const QString course = "(SELECT min(c.id) FROM pk_course c WHERE c.course = pk_teach_course_result.course)";
    auto pick = [&](const char *column) {
        return QString("(SELECT b.%1 FROM pk_course b WHERE b.id = %2)").arg(column, course);
    };
    // Only rows whose type is NULL or empty change; the EXISTS keeps rows whose course is missing
    // from pk_course from being set to NULL.
    exec(db, "UPDATE pk_teach_course_result SET sort = " + pick("sort") + ", type = " + pick("type") + ", pri = " +
                 pick("pri") +
                 " WHERE COALESCE(type, '') = '' "
                 "AND EXISTS (SELECT 1 FROM pk_course b WHERE b.course = pk_teach_course_result.course)");
}

} // namespace timetable
