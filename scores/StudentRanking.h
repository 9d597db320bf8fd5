#pragma once
#include "ExamScores.h"
#include "StatTable.h"

#include <QStringList>

namespace scores {

// A student of the scope as the scope's rows name him (students whose rows
// differ in name or codes appear once per difference), with his score in each
// chosen course: 0 for a NULL score, NULL when he has no row of the course.
struct StudentScores {
    QString studStatus, classCode, studName, studCode, examCode;
    QVariantList scores; // in the order of the courses asked for
};
// Who a statistic leaves out: students absent from any of their rows, and with
// markedOnly the students not marked in the exam's grade; or the absent only.
enum class LeftOut { AbsentOrUnmarked, Absent };
// The students by class and code. withStatus: the status number tells students apart too.
// Throws frame::DbError.
QList<StudentScores> readStudentScores(const ExamScores &scores, const QStringList &courses, bool withStatus,
                                       LeftOut leftOut);

// 各班名次: students of the scope ranked by the total of the chosen courses,
// within the grade and within each class. Students absent from any course in
// scope (with markedOnly also unmarked ones) are not ranked. A chosen course
// without a row for a student counts 0 in the total and stays empty.
StatTable studentRanking(const ExamScores &scores, const QStringList &courses, const ClassDirectory &classes);

// The class codes of a ranking, ascending.
QStringList rankedClasses(const StatTable &ranking);
// Places within each class by the value column (rows bucketed by class once).
void rankWithinClasses(StatTable &table, const QString &valueColumn, const QString &placeColumn);

} // namespace scores
