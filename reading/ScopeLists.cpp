/*
 * Fills the scope combo boxes with distinct, sorted values, NULLs left out, from the class,
 * course-list and grade-group tables; courses and groups are those of one grade, matched after
 * trimming the grade.
 */
#include "ScopeLists.h"
#include "frame/Database.h"

namespace reading {

QStringList gradeChoices(const QSqlDatabase &db)
{
    // Grades come from ac_class, not from the reading tables, so a grade with nothing read yet is
    // offered too.
    return frame::column(db, "SELECT DISTINCT grade_code FROM ac_class WHERE grade_code IS NOT NULL ORDER BY grade_code");
}

QStringList courseChoices(const QSqlDatabase &db, const QString &grade)
{
    return frame::column(db,
                         "SELECT DISTINCT course_name FROM ac_course_list WHERE grade_code = ? AND course_name IS NOT NULL "
                         "ORDER BY course_name",
                         {grade.trimmed()});
}

// An empty list means the grade has no groups in ac_grade_group.
QStringList groupChoices(const QSqlDatabase &db, const QString &grade)
{
    return frame::column(db,
                         "SELECT DISTINCT group_name FROM ac_grade_group WHERE grade_code = ? AND group_name IS NOT NULL "
                         "ORDER BY group_name",
                         {grade.trimmed()});
}

} // namespace reading
