#pragma once
// Teacher candidates (pk_appoint): for every class and every course with weekly
// lessons, the teachers of the grade who may teach it, confirmed by the
// operator with the flag "是".
#include <QSqlDatabase>
#include <QString>

namespace timetable {

// The grade's candidates made anew: every class × course with lessons × the
// grade's teachers of the course, all unconfirmed. Returns the rows made.
int rebuildCandidates(const QSqlDatabase &db, const QString &grade);
// Only the combinations the grade lacks are added; the others keep their
// confirmation and lesson count. Returns the rows added.
int addMissingCandidates(const QSqlDatabase &db, const QString &grade);
// Every candidate takes the weekly lessons of its grade and course (0 when the
// course has none), as the appointment windows do when they close.
void recomputeCandidateHours(const QSqlDatabase &db);
void setCandidateConfirmed(const QSqlDatabase &db, int id, bool confirmed);

} // namespace timetable
