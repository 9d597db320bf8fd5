#pragma once
#include "BoundSql.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace scores {

// What a statistics run looks at: one exam, optionally some of its classes,
// and whether only students marked for statistics (if_stat "T") count.
struct StatScope {
    qint64 examId = 0;
    QString gradeCode;
    QStringList classCodes; // empty: every class of the exam
    bool markedOnly = false;
};

// The scope's rows as the statistics read them. The rows stay on the database:
// each statistic asks for the courses it shows, and the database counts and
// sums them per class (or student) in one pass, so a run reads each row a
// fixed number of times, whatever the number of classes and teachers. Nothing
// is written to ac_current_score, so two runs on one exam never disturb each other.
//
// The conditions below are written over ac_current_score under the alias "a".
class ExamScores {
public:
    // Reads nothing yet.
    static ExamScores load(const QSqlDatabase &db, const StatScope &scope);

    const StatScope &scope() const { return m_scope; }
    QSqlDatabase db() const { return m_db; }

    // The row is of the exam and of the classes asked for.
    BoundSql inScope(const QString &alias = QStringLiteral("a")) const;
    // The row's student is marked in the row's class (always true without markedOnly).
    BoundSql counted() const;
    // The row's student is not marked in the exam's grade (always false without markedOnly).
    BoundSql unmarked() const;
    // The row's student is marked in the archive as the exam sees it (shouldSit), whatever his grade.
    BoundSql markedAnywhere() const;
    // A select of the students absent from any of their rows in scope (the roster
    // row included). A student without a code counts as the code ''.
    BoundSql absentAnywhere() const;

    // Archive students of each class (with markedOnly only marked ones); the
    // archive as the exam sees it: students of its grade or of its classes.
    // Classes without any are left out. Throws frame::DbError.
    QHash<QString, int> shouldSit(const QStringList &classCodes) const;
    // The same for one class as a subquery, the class code in `classColumn`.
    BoundSql shouldSitOf(const QString &classColumn) const;

private:
    QSqlDatabase m_db;
    StatScope m_scope;
};

// "T" in any case, blanks around it ignored: an absence or a statistics mark.
QString isMarkedT(const QString &column);

// The score's number; NULL reads as 0.
double scoreOf(const QVariant &score);

// Pass and excellent lines in per cent of the full score (ac_para's first row; 60 and 85 without one).
struct PassLines {
    double pass = 60;
    double excellent = 85;
};
PassLines readPassLines(const QSqlDatabase &db);

// Names and teachers of the classes (ac_class) and course teachers (ac_course_teacher), read once.
class ClassDirectory {
public:
    static ClassDirectory load(const QSqlDatabase &db);
    QString className(const QString &classCode) const { return m_names.value(classCode); }
    QString chargeTeacher(const QString &classCode) const { return m_charge.value(classCode); }
    QString courseTeacher(const QString &classCode, const QString &course) const
    {
        return m_teachers.value(classCode + QChar(0) + course);
    }

private:
    QHash<QString, QString> m_names, m_charge, m_teachers;
};

} // namespace scores
