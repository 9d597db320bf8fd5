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

// The classes a teacher of grade g teaches: g followed by each classLen-wide
// piece of his class list; a shorter rest is not a piece.
QStringList taughtClasses(const QString &classList, const QString &gradeCode, int classLen);

// Rates of A, B, C, D in percent; an empty or non-numeric box takes its default.
std::array<qint64, 4> ratesOf(const RateTexts &texts);

enum class ComputeResult { Done, NoTeachers };

// Replaces the item scores of one class for the role, in one transaction. Item
// n of a teacher scores the average worth of the marks on it in his class, each
// mark worth its rate of the item's full score, count * score * rate / 100 cut
// to a whole number when the full score is whole, the average rounded half away
// from zero to thousandths; no marks, or no counts at all, score 0. The counts'
// scratch columns end1 and end2 keep the sums of his highest item. A grade
// without teachers of the role is refused and nothing changes.
// Throws frame::DbError.
ComputeResult computer(const QSqlDatabase &db, const QString &classCode, class_teacher_mode mode,
                       const RateTexts &rates, const CodeWidths &widths);
QString noTeachersMessage(const QString &gradeCode);

// Every class with counts of the role, in one transaction; returns the
// messages of refused classes.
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
