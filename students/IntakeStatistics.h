#pragma once
#include "frame/Report.h"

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

// The title of the new-student list of a grade: "初中新生档案表（0101）",
// "高中新生档案表（0201）", "新生档案表(<grade>)", or "新生档案表" for all grades.
QString newStudentTitle(const QString &grade);
// The staged students of a grade (all when empty) on the site's template rep_new_student.
frame::Report newStudentReport(const QSqlDatabase &db, const QString &grade);
// The statistics on the built-in form rep_newclasstj ("新生分班情况统计表").
frame::Report statisticsReport(const IntakeStatistics &statistics);

} // namespace students
