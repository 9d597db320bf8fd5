#pragma once
#include "StatTable.h"

#include <QSqlDatabase>
#include <QStringList>

namespace scores {

// 打印简表: the course rows of one course of an exam as they are (absent
// students included), for some classes or all, by exam code or student code.
StatTable courseScoreList(const QSqlDatabase &db, qint64 examId, const QStringList &classCodes, const QString &course,
                          bool byExamCode);

// The courses of one exam, for the course pickers (ascending).
QStringList examCourses(const QSqlDatabase &db, qint64 examId);

} // namespace scores
