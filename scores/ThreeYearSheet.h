#pragma once
// One student's scores over the six terms of three school years: a line per
// course, a column per term holding either the term's final-exam score or the
// mean of all the term's exams. Computed in memory from ac_current_score.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace scores {

struct ThreeYearLine {
    QString course;
    std::array<std::optional<double>, 6> terms; // nothing: no exam row of the course in that term
};

class ThreeYearSheet {
public:
    enum class Basis { FinalExam, AllExams };

    // The six (school year, term) pairs in column order.
    static QList<QPair<QString, QString>> terms();
    static QString title(const QString &statusNumber);

    // Per course and term: the mean of the totals of the matching rows (NULL
    // totals left out; only NULL totals give 0), two decimals, half away from
    // zero. Lines in order of first appearance, term by term. Throws frame::DbError.
    static QList<ThreeYearLine> lines(const QSqlDatabase &db, const QString &statusNumber, Basis basis);
};

} // namespace scores
