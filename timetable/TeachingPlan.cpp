/*
 * Builds a grade's teaching plan in two phases. plan_teach_data reads the weekly hours and the
 * confirmed appointment rows, asks the caller through the callbacks, and returns a TeachPlan
 * without writing anything. write_teach_data then replaces the grade's rows in pk_appoint_temp and
 * pk_teach_course_result from that plan and pulls the course attributes in. build_teach_data runs
 * planning first and only then opens the transaction for the writes, so no callback runs while the
 * transaction is open. copy_course_attributes can also run alone, for one grade or for every
 * grade.
 */
#include "TeachingPlan.h"

#include "frame/Database.h"

#include <QHash>
#include <QSet>

namespace timetable {

using frame::exec;

namespace {

// Flag value that marks an appointment row as confirmed; reading the candidates and copying them
// to pk_appoint_temp both filter on it, so the two selections hold the same rows.
const QString kConfirmed = QStringLiteral("是");

} // namespace

TeachPlan plan_teach_data(const QSqlDatabase &db, const QString &grade, const TeachPlanCallbacks &callbacks)
{
    TeachPlan plan;
    plan.grade = grade;
    // Weekly lessons per course; where a course is listed twice the last row wins.
    QHash<QString, int> hoursOfCourse;
    {
        // COALESCE turns a NULL count into zero, so only courses with a positive weekly count
        // enter plan.weekly; a course listed twice appears twice there, and write_teach_data runs
        // both updates.
        QSqlQuery q = exec(db,
                           "SELECT course, course_hour FROM pk_grade_week_time "
                           "WHERE COALESCE(course_hour, 0) > 0 AND grade_name = ?",
                           {grade});
        while (q.next()) {
            plan.weekly.append({q.value(0).toString(), q.value(1).toInt()});
            hoursOfCourse.insert(q.value(0).toString(), q.value(1).toInt());
        }
    }

    QList<TeacherCandidate> confirmed;
    {
        QSqlQuery q = exec(db,
                           "SELECT grade_name, class_code, course, course_hour, teacher FROM pk_appoint "
                           "WHERE flag = ? AND grade_name = ? ORDER BY id",
                           {kConfirmed, grade});
        while (q.next()) {
            TeacherCandidate c{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(4).toString(), q.value(3).toInt()};
            // The grade's weekly count overrides the count stored in pk_appoint: a candidate
            // stored with 4 whose course has a weekly row of 5 gets 5. A course without a weekly
            // row keeps the candidate's own count.
            c.courseHour = hoursOfCourse.value(c.course, c.courseHour);
            confirmed.append(c);
        }
    }
    // With no confirmed rows the plan is empty but not stopped, so missingTeacher is not called;
    // writing it still clears the grade's old plan and inserts nothing.
    if (confirmed.isEmpty())
        return plan;

    const QStringList classes =
        frame::column(db, "SELECT class_code FROM pk_class WHERE grade_name = ? ORDER BY class_code", {grade});
    // Same courses as the weekly query above: a NULL course_hour fails "> 0" here as well.
    // Duplicates are possible and are skipped through planned.
    const QStringList courses =
        frame::column(db, "SELECT course FROM pk_grade_week_time WHERE grade_name = ? AND course_hour > 0", {grade});
    // Keys of class and course pairs already given a row, so a course listed twice in
    // pk_grade_week_time still yields one row per class.
    QSet<QString> planned;
    for (const QString &cls : classes) {
        for (const QString &course : courses) {
            // The NUL separator keeps pairs apart that would otherwise concatenate alike, such as
            // class "1" with course "12" and class "11" with course "2".
            const QString key = cls + QChar(0) + course;
            if (planned.contains(key))
                continue;
            QList<TeacherCandidate> candidates;
            for (const TeacherCandidate &c : confirmed)
                if (c.classCode == cls && c.course == course)
                    candidates.append(c);
            // The first pair without a candidate stops the whole plan; rows appended so far stay
            // in plan.rows, and later classes and courses are not visited.
            if (candidates.isEmpty()) {
                plan.stopped = true;
                if (callbacks.missingTeacher)
                    callbacks.missingTeacher(grade, cls, course);
                return plan;
            }
            int pick = 0;
            // The chooser is asked only when there are two or more candidates; without a chooser
            // the first one is taken, which is the lowest id because of ORDER BY id.
            if (candidates.size() > 1 && callbacks.chooseTeacher) {
                pick = callbacks.chooseTeacher(candidates);
                if (pick < 0 || pick >= candidates.size())
                    pick = 0;
            }
            plan.rows.append(candidates.at(pick));
            planned.insert(key);
        }
    }
    return plan;
}

// The pk_appoint counts are updated before the copy into pk_appoint_temp, so the copied rows
// already carry the weekly counts.
void write_teach_data(const QSqlDatabase &db, const TeachPlan &plan)
{
    const QString &grade = plan.grade;
    // Touches every pk_appoint row of the grade and course, confirmed or not.
    for (const auto &[course, hours] : plan.weekly)
        exec(db, "UPDATE pk_appoint SET course_hour = ? WHERE grade_name = ? AND course = ?", {hours, grade, course});
    exec(db, "DELETE FROM pk_appoint_temp WHERE grade_name = ?", {grade});
    exec(db, "DELETE FROM pk_teach_course_result WHERE grade_name = ?", {grade});
    exec(db,
         "INSERT INTO pk_appoint_temp (grade_name, class_code, course, course_hour, teacher, flag) "
         "SELECT grade_name, class_code, course, course_hour, teacher, flag FROM pk_appoint "
         "WHERE flag = ? AND grade_name = ? ORDER BY id",
         {kConfirmed, grade});
    // course_hour and course_hour_first both start at the weekly count; the test fixture checks
    // that course_hour equals course_hour_first less the lessons placed.
    for (const TeacherCandidate &r : plan.rows)
        exec(db,
             "INSERT INTO pk_teach_course_result (grade_name, class_code, course, course_hour, course_hour_first, teacher) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {r.grade, r.classCode, r.course, r.courseHour, r.courseHour, r.teacher});
    // Also after a stop, so the rows kept carry their priorities.
    copy_course_attributes(db, grade);
}

TeachPlanResult build_teach_data(const QSqlDatabase &db, const QString &grade, const TeachPlanCallbacks &callbacks)
{
    const TeachPlan plan = plan_teach_data(db, grade, callbacks);
    // Opened only after planning, so the callbacks never run inside the transaction; commit comes
    // after every write has succeeded.
    frame::Transaction tx(db);
    write_teach_data(db, plan);
    tx.commit();
    // planRows counts the rows made, which after a stop are the rows before it.
    return {int(plan.rows.size()), plan.stopped};
}

void copy_course_attributes(const QSqlDatabase &db, const QString &grade)
{
    // The course row of the plan row's own grade, else the first of that name.
    const QString courseRow = "COALESCE((SELECT min(c.id) FROM pk_course c WHERE c.course = pk_teach_course_result.course "
                              "AND c.grade_name = pk_teach_course_result.grade_name), "
                              "(SELECT min(c.id) FROM pk_course c WHERE c.course = pk_teach_course_result.course))";
    // Builds a correlated subquery that reads one column of the chosen pk_course row.
    auto pick = [&](const char *column) {
        return QString("(SELECT b.%1 FROM pk_course b WHERE b.id = %2)").arg(column, courseRow);
    };
    // The EXISTS test leaves plan rows whose course has no pk_course row unchanged instead of
    // setting their attributes to NULL.
    QString sql = "UPDATE pk_teach_course_result SET sort = " + pick("sort") + ", type = " + pick("type") +
                  ", pri = " + pick("pri") +
                  " WHERE EXISTS (SELECT 1 FROM pk_course b WHERE b.course = pk_teach_course_result.course)";
    QVariantList binds;
    // Only a null QString means every grade; an empty but non-null grade adds the filter and
    // matches rows whose grade_name is empty.
    if (!grade.isNull()) {
        sql += " AND grade_name = ?";
        binds << grade;
    }
    exec(db, sql, binds);
}

} // namespace timetable
