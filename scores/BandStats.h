#pragma once
#include "Bands.h"
#include "ExamScores.h"
#include "StatTable.h"

namespace scores {

// 单科分数段统计: one course class by class. Students left out (absent from the
// course, or from any course with absentAnyCourse; with markedOnly also
// unmarked ones) score -1, so they fall into no band and never pass.
struct ScoreBandRun {
    QString course;
    QList<Band> bands;
    double fullScore = 150;
    bool absentAnyCourse = false;
    PassLines lines;
};
StatTable scoreBands(const ExamScores &scores, const ScoreBandRun &run, const ClassDirectory &classes);

// 各班名次分段统计: students ranked by the plain sum of the chosen courses (a
// missing course row leaves no total, which ranks as 0), then per class the
// number of students whose grade place lies in each band (NULL when none).
struct PlaceBandResult {
    StatTable students;
    StatTable classes;    // one row per class, by class code
    bool bandError = false; // a band without "-" or with parts that are not whole numbers stopped the count
};
PlaceBandResult placeBands(const ExamScores &scores, const QStringList &courses, const QStringList &bands,
                           const ClassDirectory &classes);

} // namespace scores
