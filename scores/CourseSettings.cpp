/*
 * Writes single rows of the settings tables for courses, exam types and class groups. Each method
 * runs one statement with its text values bound through frame::boundText. None of them checks for
 * duplicate names or whether the id exists, so an unknown id changes nothing.
 */
#include "CourseSettings.h"
#include "frame/Database.h"

namespace scores {

using frame::exec;

void CourseSettings::add(const QSqlDatabase &db, const QString &course, const CourseScope &scope)
{
    exec(db, "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES (?, ?, ?, ?)",
         {frame::boundText(course), frame::boundText(scope.gradeCode), frame::boundText(scope.term), frame::boundText(scope.groupName)});
}

// Only the name changes; the row's grade, term and group stay as they were.
void CourseSettings::change(const QSqlDatabase &db, qint64 id, const QString &course)
{
    exec(db, "UPDATE ac_course_list SET course_name = ? WHERE id = ?", {frame::boundText(course), id});
}

void CourseSettings::remove(const QSqlDatabase &db, qint64 id)
{
    exec(db, "DELETE FROM ac_course_list WHERE id = ?", {id});
}

const QStringList &ExamTypes::offered()
{
    // A function-local static, built on the first call and shared by every caller.
    static const QStringList names{"期中考试", "期末考试", "期终考试", "入学考试", "毕业考试"};
    return names;
}

void ExamTypes::add(const QSqlDatabase &db, const QString &examType)
{
    exec(db, "INSERT INTO ac_exam_type (exam_type) VALUES (?)", {frame::boundText(examType)});
}

void ExamTypes::change(const QSqlDatabase &db, qint64 id, const QString &examType)
{
    exec(db, "UPDATE ac_exam_type SET exam_type = ? WHERE id = ?", {frame::boundText(examType), id});
}

void ExamTypes::remove(const QSqlDatabase &db, qint64 id) { exec(db, "DELETE FROM ac_exam_type WHERE id = ?", {id}); }

// classRun is stored whole in class_code, so a group is one row however many classes it names.
void ClassGroups::add(const QSqlDatabase &db, const QString &gradeCode, const QString &name, const QString &classRun)
{
    exec(db, "INSERT INTO ac_class_group (group_name, grade_code, class_code) VALUES (?, ?, ?)",
         {frame::boundText(name), frame::boundText(gradeCode), frame::boundText(classRun)});
}

void ClassGroups::change(const QSqlDatabase &db, qint64 id, const QString &name, const QString &classRun)
{
    // The grade code is not changed.
    exec(db, "UPDATE ac_class_group SET group_name = ?, class_code = ? WHERE id = ?",
         {frame::boundText(name), frame::boundText(classRun), id});
}

void ClassGroups::remove(const QSqlDatabase &db, qint64 id)
{
    exec(db, "DELETE FROM ac_class_group WHERE id = ?", {id});
}

} // namespace scores
