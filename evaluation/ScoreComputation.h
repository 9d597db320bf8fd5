#pragma once
#include "Decimal.h"
#include "EvaluationSettings.h"
#include "TeacherRole.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

namespace evaluation {

// Code widths the computation needs from the student-code layout.
struct CodeWidths {
    int gradeLen = 4; // HighSchoolLen + GradeLen
    int classLen = 2; // ClassLen
};
CodeWidths programCodeWidths();

// A teacher of grade g teaches class c when g followed by one of the
// classLen-wide pieces of his class list is c; a shorter rest is not a piece.
bool teachesClass(const QString &classList, const QString &gradeCode, const QString &classCode, int classLen);

// Rates of A, B, C, D in percent; an empty or non-numeric box takes its default.
std::array<qint64, 4> ratesOf(const RateTexts &texts);

// Score of one item: the average worth of the marks, each mark worth its rate of
// the full score. Each count * score * rate / 100 is cut to a whole number when
// the full score is whole; the quotient is rounded half away from zero to
// thousandths. No marks give 0. `end1` and `end2` receive the two sums.
Milli itemScore(const std::array<int, 4> &counts, Milli fullScore, const std::array<qint64, 4> &rates,
                Milli *end1 = nullptr, int *end2 = nullptr);

enum class ComputeResult { Done, NoTeachers };

// Replaces the item scores of one class for the role, in one transaction.
// A grade without teachers of the role is refused and nothing changes.
// Throws frame::DbError.
ComputeResult computer(const QSqlDatabase &db, const QString &classCode, class_teacher_mode mode,
                       const RateTexts &rates, const CodeWidths &widths);
QString noTeachersMessage(const QString &gradeCode);

// Every class with counts of the role; returns the messages of refused classes.
QStringList computeAll(const QSqlDatabase &db, class_teacher_mode mode, const RateTexts &rates,
                       const CodeWidths &widths);

// A statement with its bound values.
struct SqlText {
    QString sql;
    QVariantList binds;
};

// The computation window's rows: the scores of the role in the classes whose
// code begins with `classText` (exactly that class when `exactClass`), of one
// course when `course` is not empty; with the grade code of each class.
SqlText scoreListSql(class_teacher_mode mode, int gradeLen, const QString &classText, const QString &course = {},
                     bool exactClass = false);

} // namespace evaluation
