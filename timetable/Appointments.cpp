/*
 * Keeps the teacher candidates of pk_appoint for one grade. insertCandidates makes them with a
 * single INSERT … SELECT that joins the grade's classes, its courses with weekly lessons and its
 * teachers of each course. rebuildCandidates replaces a grade's rows, and addMissingCandidates
 * adds only the combinations not yet stored, each in its own transaction. Lesson counts are
 * refreshed for all grades at once, and a candidate is confirmed by writing "是" into its flag.
 */
#include "Appointments.h"

#include "frame/Database.h"

namespace timetable {

using frame::exec;

namespace {

// DISTINCT works on trimmed values, so rows that differ only in padding give one candidate.
// Courses whose weekly lessons are NULL or 0 are left out, and nothing is made for a grade missing
// from pk_grade.
int insertCandidates(const QSqlDatabase &db, const QString &grade, bool onlyMissing)
{
    // Class × course with weekly lessons × teacher of that course in the grade.
    QString sql = "INSERT INTO pk_appoint (grade_name, class_code, course, course_hour, teacher, flag) "
          "SELECT g, cl, r, h, t, '' FROM ("
          "SELECT DISTINCT TRIM(k.grade_name) AS g, TRIM(k.class_code) AS cl, TRIM(w.course) AS r, w.course_hour AS h, "
          "TRIM(t.teacher) AS t "
          "FROM pk_class k "
          "JOIN pk_grade_week_time w ON w.grade_name = k.grade_name AND COALESCE(w.course_hour, 0) > 0 "
          "JOIN pk_teacher t ON t.grade_name = k.grade_name AND t.course = w.course "
          "WHERE k.grade_name = ? AND EXISTS (SELECT 1 FROM pk_grade x WHERE x.grade_name = k.grade_name)) c";
    // Trimmed candidate values are compared with stored rows as they are, and those rows were
    // stored trimmed by this same INSERT.
    if (onlyMissing)
        sql += " WHERE NOT EXISTS (SELECT 1 FROM pk_appoint a WHERE a.grade_name = c.g AND a.class_code = c.cl "
               "AND a.course = c.r AND a.teacher = c.t)";
    sql += " ORDER BY cl, r, t";
    // The count comes from the driver's affected-row count of the single INSERT.
    return exec(db, sql, {grade}).numRowsAffected();
}

} // namespace

int rebuildCandidates(const QSqlDatabase &db, const QString &grade)
{
    frame::Transaction tx(db);
    // Delete and insert share one transaction, so if the insert fails the grade's old candidates
    // are not lost.
    exec(db, "DELETE FROM pk_appoint WHERE grade_name = ?", {grade});
    const int n = insertCandidates(db, grade, false);
    tx.commit();
    return n;
}

int addMissingCandidates(const QSqlDatabase &db, const QString &grade)
{
    frame::Transaction tx(db);
    const int n = insertCandidates(db, grade, true);
    tx.commit();
    return n;
}

void recomputeCandidateHours(const QSqlDatabase &db)
{
    frame::Transaction tx(db);
    // max() covers several week rows for the same course. A candidate whose course has no positive
    // lessons gets 0 through COALESCE.
    exec(db, "UPDATE pk_appoint SET course_hour = COALESCE("
             "(SELECT max(w.course_hour) FROM pk_grade_week_time w WHERE w.grade_name = pk_appoint.grade_name "
             " AND w.course = pk_appoint.course AND COALESCE(w.course_hour, 0) > 0), 0)");
    tx.commit();
}

void setCandidateConfirmed(const QSqlDatabase &db, int id, bool confirmed)
{
    // missingTeachingData looks only for flag = "是", so any other value counts as unconfirmed.
    exec(db, "UPDATE pk_appoint SET flag = ? WHERE id = ?", {confirmed ? QStringLiteral("是") : QString(), id});
}

} // namespace timetable
