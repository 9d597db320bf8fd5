#pragma once
// What the score browser does to one exam's rows of ac_current_score: which
// rows it shows, a row's total from its two part scores, scaling totals by a
// percentage, and absence marks.
#include "frame/SqlFilter.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace scores {

struct ScalingOutcome {
    QString refusal; // the message when nothing was changed
    int rows = 0;
    bool done() const { return refusal.isEmpty(); }
};

class ScoreBrowser {
public:
    // The exam's rows, of one course unless `course` is "所有" (or empty), of
    // one class when a class number is given (the grade code runs in front).
    static frame::SqlFilter rows(qint64 examId, const QString &course, const QString &gradeCode = {},
                                 const std::optional<QString> &classNumber = std::nullopt);
    // Every row of each student absent from at least one course of the exam.
    static frame::SqlFilter absentStudents(qint64 examId);

    // A row's total from its part scores as typed ("" counts as 0): their sum,
    // or nothing when both are zero (the row is then left alone) or either is
    // no number.
    static std::optional<double> totalOf(const QString &score1, const QString &score2);

    // A percentage as typed: digits with an optional decimal part; else nothing.
    static std::optional<double> parsePercent(const QString &typed);
    // exam_score := exam_score × percent / 100, two decimals, over the exam or
    // one course (never one class); NULL totals stay NULL. Refuses, changing
    // nothing, a percentage that is no number or a result a score cannot hold.
    static ScalingOutcome scale(const QSqlDatabase &db, qint64 examId, const QString &course, const QString &percent);

    // A course row's mark, or every row of the student in the exam when it is
    // his roster row. Throws frame::DbError.
    static void setRowAbsence(const QSqlDatabase &db, qint64 rowId, bool absent);
    static void setStudentAbsence(const QSqlDatabase &db, qint64 examId, const QString &studCode, bool absent);
    // No mark (NULL) on any row of the exam.
    static void clearAbsence(const QSqlDatabase &db, qint64 examId);

    static inline const QString kScaleQuestion = QStringLiteral("折算后不可恢复，确定要对所选的科目折算吗？");
};

} // namespace scores
