#include "CourseSettings.h"
#include "frame/Database.h"

namespace scores {

using frame::exec;

void CourseSettings::add(const QSqlDatabase &db, const QString &course, const CourseScope &scope)
{
    exec(db, "INSERT INTO ac_course_list (course_name, grade_code, term, group_name) VALUES (?, ?, ?, ?)",
         {course.trimmed(), scope.gradeCode.trimmed(), scope.term.trimmed(), scope.groupName.trimmed()});
}

void CourseSettings::change(const QSqlDatabase &db, qint64 id, const QString &course)
{
    exec(db, "UPDATE ac_course_list SET course_name = ? WHERE id = ?", {course.trimmed(), id});
}

void CourseSettings::remove(const QSqlDatabase &db, qint64 id)
{
    exec(db, "DELETE FROM ac_course_list WHERE id = ?", {id});
}

const QStringList &ExamTypes::offered()
{
    static const QStringList names{"期中考试", "期末考试", "期终考试", "入学考试", "毕业考试"};
    return names;
}

void ExamTypes::add(const QSqlDatabase &db, const QString &examType)
{
    exec(db, "INSERT INTO ac_exam_type (exam_type) VALUES (?)", {examType.trimmed()});
}

void ExamTypes::change(const QSqlDatabase &db, qint64 id, const QString &examType)
{
    exec(db, "UPDATE ac_exam_type SET exam_type = ? WHERE id = ?", {examType.trimmed(), id});
}

void ExamTypes::remove(const QSqlDatabase &db, qint64 id) { exec(db, "DELETE FROM ac_exam_type WHERE id = ?", {id}); }

void ClassGroups::add(const QSqlDatabase &db, const QString &gradeCode, const QString &name, const QString &classRun)
{
    exec(db, "INSERT INTO ac_class_group (group_name, grade_code, class_code) VALUES (?, ?, ?)",
         {name.trimmed(), gradeCode.trimmed(), classRun.trimmed()});
}

void ClassGroups::change(const QSqlDatabase &db, qint64 id, const QString &name, const QString &classRun)
{
    exec(db, "UPDATE ac_class_group SET group_name = ?, class_code = ? WHERE id = ?",
         {name.trimmed(), classRun.trimmed(), id});
}

void ClassGroups::remove(const QSqlDatabase &db, qint64 id) { exec(db, "DELETE FROM ac_class_group WHERE id = ?", {id}); }

} // namespace scores
