#pragma once
// Moving reading data between scopes: subjective scores from a workbook, the
// objective sheets and keys of another course, and a subjective score summed
// from several courses. Each runs in one transaction; every value is bound.
#include "ReadingScope.h"

#include <QSqlDatabase>
#include <QStringList>

namespace reading {

// A score cell as typed: blank is 0; otherwise a number with at most two
// decimals that fits numeric(6,2). Empty result: refused.
QString importedScore(const QString &typed);

// Whether rows below the heading row hold anything (a row with a cell filled).
bool hasScoreRows(const QList<QStringList> &rows);

struct ScoreImport {
    int stored = 0;
    QStringList errors; // "code<TAB>score" per refused row
};
// Replaces the scope's subjective scores by the rows (exam code, score) below
// the heading row. Rows with both cells empty are skipped; a row without exam
// code or with a bad score is listed and not stored. With no row to store the
// scope's scores stay as they are. Throws frame::DbError (nothing is changed then).
ScoreImport importSubjectiveScores(const QSqlDatabase &db, const ReadingScope &target, const QList<QStringList> &rows);

// The objective sheets and keys a copy would take from the source.
int objectiveSourceRows(const QSqlDatabase &db, const ReadingScope &source);
// Replaces the target's objective sheets and keys by copies of the source's,
// which take the target's grade, course and group. Returns the sheets copied;
// a source without sheets and keys changes nothing.
int copyObjectiveSheets(const QSqlDatabase &db, const ReadingScope &source, const ReadingScope &target);

// The subjective score rows of the courses under the source grade and group.
int subjectiveScoreCount(const QSqlDatabase &db, const QString &sourceGrade, const QString &sourceGroup,
                         const QStringList &courses);
// Replaces the target's subjective scores by the sum per exam code of the
// courses' subjective scores under the source grade and group (a course named
// twice counts once). Returns the exam codes written; with no score to sum
// nothing changes and it gives 0.
int sumSubjectiveScores(const QSqlDatabase &db, const QString &sourceGrade, const QString &sourceGroup,
                        const QStringList &courses, const ReadingScope &target);

} // namespace reading
