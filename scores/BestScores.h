#pragma once
// What the database sums up of scratch scores for the averages, counts and
// rates of the statistics, and how the best scores are found from it.
#include "BoundSql.h"
#include "ExamScores.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace scores {

// Rows read one by one into an aggregate: without this SQLite copies a
// row's computed columns into every aggregate that uses them, and so
// computes the scratch score (and its look-up of the students left out) once
// per aggregate instead of once per row. A LIMIT keeps the subquery whole on
// both engines; no exam has that many rows.
BoundSql eachRowOnce(const BoundSql &select);

// Score tests on scores of two decimals, exact as comparing hundredths:
// the score reaches `percent` per cent of the full score (see stats::reachesLine),
BoundSql reaches(const QString &score, double percent, double fullScore);
// lies in the band (low <= s < high + 1), or equals the full score.
BoundSql inBand(const QString &score, int low, int high);
BoundSql isFullScore(const QString &score, double fullScore);

// The best n scratch scores of a class or teacher, as the averages need them.
struct BestScores {
    int taken = 0;
    double total = 0, top = 0, bottom = 0; // 0 when none is taken
};

// A group's counted scratch scores, summed up in one pass. A student left out
// holds the lowest scratch score there is (0 or -1), so the best n are found
// from these alone whenever only such scores are dropped; otherwise the
// scores themselves are needed.
struct ScoreSums {
    int count = 0;
    double total = 0, top = 0, low = 0;
    int atLeftOut = 0;     // scores at (or below) the left-out score
    QVariant aboveLeftOut; // the lowest score above it, NULL when none

    // Six aggregates over `value` for the rows whose `counted` is 1, in the order read() takes them.
    static BoundSql columns(const QString &value, const QString &counted, int leftOut);
    static ScoreSums read(const frame::RowValues &q, int first);

    // The best n, or none when dropping the rest would drop a score above the left-out one.
    std::optional<BestScores> best(int n, int leftOut) const;
    // Adds another group's scores (a teacher's classes).
    void add(const ScoreSums &other);
};

// The best n of scores sorted from the highest.
BestScores bestOf(const QList<double> &descending, int n);
// The scores a select returns as (group, score) rows, by group in the order read.
QHash<QString, QList<double>> scoresByGroup(const QSqlDatabase &db, const BoundSql &select);

// Pass and excellent counts of a class or teacher against each full score it
// may be counted by: the one listed for its course, else one chosen by its
// best score (100, 120 or 150).
struct LineCounts {
    // Eight aggregates over `value`: pass and excellent at 100, 120, 150 and
    // at the full score listed for the row's course (column `course`).
    static BoundSql columns(const QString &value, const QString &course, const QStringList &courses,
                            const QStringList &fullScores, const PassLines &lines);
    static LineCounts read(const frame::RowValues &q, int first);

    LineCounts &operator+=(const LineCounts &other);
    int passed(const QString &listed, double best) const { return m_counts[slot(listed, best)]; }
    int excellent(const QString &listed, double best) const { return m_counts[slot(listed, best) + 1]; }

private:
    static int slot(const QString &listed, double best);
    QList<int> m_counts = QList<int>(8, 0);
};

// The scope's rows of some courses with their scratch scores (0 for a student
// left out), summed up per class and course in one pass.
class ClassCourseScores {
public:
    struct Sums {
        ScoreSums scores; // counted rows
        LineCounts lines; // all rows
    };
    // absentees: a select of the codes (NULL as '') of the students left out
    // besides the unmarked ones. A NULL score counts in the lines as 0 with
    // nullIsZero, else not at all. Throws frame::DbError.
    ClassCourseScores(const ExamScores &scores, const QStringList &courses, const BoundSql &absentees,
                      bool nullIsZero, const QStringList &fullScores, const PassLines &lines);

    // Classes (NULL as '') with rows of the courses, and their sums.
    const QHash<QString, QHash<QString, Sums>> &byClass() const { return m_byClass; }
    // The counted scratch scores of the classes, by "class|course", highest first.
    QHash<QString, QList<double>> descending(const QStringList &classCodes) const;

private:
    const ExamScores &m_scores;
    BoundSql m_rows;
    QHash<QString, QHash<QString, Sums>> m_byClass;
};

} // namespace scores
