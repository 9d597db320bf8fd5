#pragma once
#include "ArchiveQuery.h"
#include "Rejection.h"
#include "StudCodeLayout.h"

#include <QDate>
#include <QSqlDatabase>

namespace students {

// The reasons a student leaves, as the leave dialog offers them.
const QStringList &leaveReasons();

// Students leaving the archive, coming back, and changing class. Rows are
// addressed by id; each move is one transaction, so a student is always in
// exactly one of the archive and the change table.
class Movements {
public:
    Movements(QSqlDatabase db, StudCodeLayout layout) : m_db(std::move(db)), m_layout(layout) {}

    // Moves archive row `studentId` into the change table with the date, the
    // reason, the trimmed remark and the head teacher of the student's class.
    // "此生已不在学生档案中！" when the row is gone.
    Refused leave(qint64 studentId, const QDate &date, const QString &reason, const QString &remark);

    // "复学" is for suspended students only.
    static Refused checkMayReturn(const QString &reason);
    // Brings change row `changeId` back under a new code; grade and class come
    // from the code, class and group names are empty. Checks in order.
    Refused returnStudent(qint64 changeId, const QString &newCode);

    // The class change's checks, in order (the window asks before moving).
    Refused checkClassChange(const QString &newCode, const QString &classCode) const;
    // Checks, then moves archive row `studentId` to a new code and class (status and group kept).
    Refused changeClass(qint64 studentId, const QString &newCode, const QString &classCode, const QString &className);
    // The class name of a class code; empty when the class has no row.
    QString className(const QString &classCode) const;

private:
    QSqlDatabase m_db;
    StudCodeLayout m_layout;
};

// The change list's search. Status: both bounds a range, the first alone an
// exact match. School and reason match with LIKE as typed (no wildcards added).
struct ChangeCriteria {
    QString status1, status2, reason, origin;
    QDate from, to;
};
BoundQuery changeQuery(const ChangeCriteria &criteria);
// All change rows, for the list on show.
BoundQuery allChangesQuery();
void deleteChange(const QSqlDatabase &db, qint64 id);

// The graduate archive's search; like conditions carry no added wildcards.
struct GraduateCriteria {
    QString code1, code2, status1, status2, name, teacher, destination;
    QDate from, to;
};
BoundQuery graduateQuery(const GraduateCriteria &criteria);
// Removes every graduate with that status number; returns how many.
int deleteGraduates(const QSqlDatabase &db, const QString &status);

} // namespace students
