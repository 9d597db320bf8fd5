#pragma once
#include "ExamScores.h"
#include "StatTable.h"

#include <QSqlDatabase>
#include <QStringList>

namespace scores {

// 各班平均分统计: per class and chosen course the average of the best N scores,
// the course teacher, pass and excellent rates and the class's places; per class
// the total of the averages, mean rates, a standard score and places.
struct ClassAverageRun {
    QStringList courses;    // chosen courses; a course chosen twice counts once
    int topCount = 0;       // N typed; 0: all participants
    QStringList fullScores; // "course-full" entries
    PassLines lines;
};

// The full score list shown at the start: "course-full" per course of the exam by its best score.
QStringList presetFullScores(const QSqlDatabase &db, qint64 examId);

// One row per class of the course rows in scope, by class code. Students left
// out (absent from any course in scope; with markedOnly also unmarked) score 0.
StatTable classAverages(const ExamScores &scores, const ClassAverageRun &run, const ClassDirectory &classes);

// The same figures with the classes across: one row per course, columns per class.
StatTable classesAcross(const StatTable &byClass, const QStringList &courses);

} // namespace scores
