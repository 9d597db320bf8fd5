#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace students {

// Head counts and average scores of a grade's classes or groups.
struct IntakeStatistics {
    QStringList fields; // class_code, prsnum, avg_score, then score1 ... score7 for the staging table
    QStringList titles; // "班级代码" (or "组号"), "人数", "平均分", "成绩1" ...
    QList<QVariantList> rows;
};

// The average of values given as a sum in tenths over a count, to two
// decimals, half away from zero ("" when the count is 0).
QString averageText(qint64 sumTenths, qint64 count);

// byGroup: per group marker (staging) or grade group (archive) instead of per
// class; fromArchive: xj_student_info instead of the staging table (no partial
// scores there). The ordinary group (NULL or "") is one row with an empty key.
IntakeStatistics intakeStatistics(const QSqlDatabase &db, const QString &grade, bool byGroup, bool fromArchive);

} // namespace students
