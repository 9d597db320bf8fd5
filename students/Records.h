#pragma once
#include "ArchiveQuery.h"
#include "Rejection.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>

namespace students {

// --- resumes (xj_resume) ---

struct ResumeCriteria {
    QString name, status, memo;
    QDateTime from, to;     // compared with start_time only
    bool memoAnywhere = false; // the search window finds the remark anywhere, the manager at its start
};
BoundQuery resumeQuery(const ResumeCriteria &criteria);

struct ResumeEntry {
    QString name, status, teacher, memo;
    QDate start, end;
};
// A period typed as text: yyyy-MM-dd or yyyy-M-d; nullopt otherwise.
std::optional<QDate> parsePeriodDate(const QString &typed);
// The student's name by status number; nullopt when no student has it.
std::optional<QString> studentNameByStatus(const QSqlDatabase &db, const QString &status);
// Appends an entry. With `studentMustExist` (the adding window) an unknown
// status number is refused first. Checks in the window's order.
Refused addResume(const QSqlDatabase &db, const ResumeEntry &entry, bool studentMustExist);
// Removes every entry of that student whose start and end fall on those days.
int deleteResume(const QSqlDatabase &db, const QString &status, const QDate &start, const QDate &end);

// --- awards (xj_stud_gain) ---

// The entry window's boxes by column: gain_year, gain_level, stud_name,
// class_code, unit, item_name, gain_note, teacher, duty, pub_date, award,
// stud_status, teacher_code.
using AwardEntry = QHash<QString, QString>;
const QStringList &awardColumns();
// Checks in order, then inserts the trimmed texts. A teacher code that is
// given must be in the teacher archive.
Refused addAward(const QSqlDatabase &db, const AwardEntry &entry);
// The coach's name by teacher code; nullopt when unknown.
std::optional<QString> teacherName(const QSqlDatabase &db, const QString &teacherCode);
// The student's class name, name and status by status number.
struct StudentRef {
    QString className, name, status;
};
std::optional<StudentRef> studentByStatus(const QSqlDatabase &db, const QString &status);

// The maintenance window's search: prefixes for the texts, the level exact.
BoundQuery awardQuery(const AwardEntry &criteria);
// Deletes these awards in one transaction; returns how many went.
int deleteAwards(const QSqlDatabase &db, const QList<qint64> &ids);

} // namespace students
