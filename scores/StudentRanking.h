#pragma once
#include "ExamScores.h"
#include "StatTable.h"

#include <QStringList>

namespace scores {

// 各班名次: students of the scope ranked by the total of the chosen courses,
// within the grade and within each class. Students absent from any course in
// scope (with markedOnly also unmarked ones) are not ranked. A chosen course
// without a row for a student counts 0 in the total and stays empty.
StatTable studentRanking(const ExamScores &scores, const QStringList &courses, const ClassDirectory &classes);

// The class codes of a ranking, ascending.
QStringList rankedClasses(const StatTable &ranking);

} // namespace scores
