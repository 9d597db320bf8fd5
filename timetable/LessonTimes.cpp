/*
 * Creates, resets and checks each grade's lesson-time row in pk_course_time and each grade's
 * weekly-hours rows in pk_grade_week_time. The add functions insert only what a grade or course
 * lacks, so existing values survive when they run again. The resets delete and refill inside one
 * frame::Transaction, committed after both statements. lessonTimeProblem only reads.
 */
#include "LessonTimes.h"

#include "frame/Database.h"

namespace timetable {

using frame::exec;

namespace {

// Has no WHERE, so resetLessonTimes uses it as is while addMissingLessonTimes appends a NOT EXISTS
// on the alias g; the defaults 4 + 3 + 0 equal 7, so fresh rows pass the sum check.
const char *const kDefaultTimes =
    "INSERT INTO pk_course_time (grade_name, week_day, day_hour, am_hour, pm_hour, night_hour) "
    "SELECT grade_name, 5, 7, 4, 3, 0 FROM pk_grade g";

} // namespace

void addMissingLessonTimes(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    exec(db, QString(kDefaultTimes) +
                 " WHERE NOT EXISTS (SELECT 1 FROM pk_course_time t WHERE t.grade_name = g.grade_name)");
    tx.commit();
}

void resetLessonTimes(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    exec(db, "DELETE FROM pk_course_time");
    exec(db, kDefaultTimes);
    tx.commit();
}

QString lessonTimeProblem(const QSqlDatabase &db)
{
    const struct {
        const char *where;
        const char *message;
    } checks[] = {
        {"week_day > 7", "每周上课天数不能大于7天"},
        {"day_hour > 9", "每天上课天数不能大于9节"},
        {"COALESCE(am_hour, 0) + COALESCE(pm_hour, 0) + COALESCE(night_hour, 0) <> COALESCE(day_hour, 0)",
         "上下午节数和与每天上课节数不匹配！"},
    };
    // Checks run in array order and the first with a matching row wins; a grade with week_day 8
    // and a wrong sum reports only the day limit. An invalid scalar is taken as no row.
    for (const auto &c : checks)
        if (frame::scalar(db, QString("SELECT 1 FROM pk_course_time WHERE %1").arg(c.where)).isValid())
            return QString::fromUtf8(c.message);
    return {};
}

void addMissingWeeklyHours(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    // Only grades present in pk_grade get rows, a course already listed for that grade (matched by
    // name) is skipped, and new rows start at 0 lessons.
    exec(db, "INSERT INTO pk_grade_week_time (grade_name, sort, type, course, course_hour, memo) "
             "SELECT c.grade_name, c.sort, c.type, c.course, 0, c.memo FROM pk_course c "
             "WHERE c.grade_name IN (SELECT grade_name FROM pk_grade) "
             "AND NOT EXISTS (SELECT 1 FROM pk_grade_week_time w WHERE w.grade_name = c.grade_name "
             "                AND w.course = c.course) "
             "ORDER BY c.id");
    tx.commit();
}

void resetWeeklyHours(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    exec(db, "DELETE FROM pk_grade_week_time");
    // Copies every pk_course row, without the pk_grade filter that addMissingWeeklyHours applies.
    exec(db, "INSERT INTO pk_grade_week_time (grade_name, sort, type, course, course_hour, memo) "
             "SELECT grade_name, sort, type, course, 0, memo FROM pk_course ORDER BY id");
    tx.commit();
}

QVariant weeklyHoursTotal(const QSqlDatabase &db, const QString &grade)
{
    // SUM over no rows is SQL NULL, so a grade without rows gives a null QVariant, not 0.
    return frame::scalar(db, "SELECT sum(course_hour) FROM pk_grade_week_time WHERE grade_name = ?", {grade});
}

} // namespace timetable
