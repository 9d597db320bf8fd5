#pragma once
#include <QHash>
#include <QList>
#include <QSet>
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

// One row of ac_current_score: a roster row (no course) or a course row.
struct ScoreRow {
    QString classCode, studCode, studName, studStatus, examCode, course;
    QVariant examScore; // NULL when the row has no score
    bool absent = false; // bool_absence "T" in any case

    bool isCourseRow() const { return !course.isEmpty(); }
};

// The scope's rows, read once, with the student archive rows the counts need.
// Statistics work on this copy: nothing is written to ac_current_score, so two
// runs on one exam never disturb each other.
class ExamScores {
public:
    // Throws frame::DbError.
    static ExamScores load(const QSqlDatabase &db, const StatScope &scope);

    const StatScope &scope() const { return m_scope; }
    const QList<ScoreRow> &rows() const { return m_rows; }

    // Students absent from `course` (from any course when it is empty).
    QSet<QString> absentStudents(const QString &course = {}) const;
    // Students a run leaves out: absent as above, and with markedOnly those not marked in the exam's grade.
    QSet<QString> leftOut(const QString &absentCourse = {}) const;
    bool markedInGrade(const QString &studCode) const { return m_markedInGrade.contains(studCode); }
    bool markedInClass(const QString &studCode, const QString &classCode) const;
    // Marked in the archive, whatever the grade.
    bool markedAnywhere(const QString &studCode) const { return m_markedAnywhere.contains(studCode); }
    // Archive students of the classes (with markedOnly only marked ones).
    int shouldSit(const QStringList &classCodes) const;
    // Class codes of the course rows (of one course when given), ascending.
    QStringList classesWithCourse(const QString &course = {}) const;
    // Courses of the exam's course rows, ascending.
    QStringList courses() const;

private:
    StatScope m_scope;
    QList<ScoreRow> m_rows;
    QHash<QString, int> m_archiveCount, m_markedCount; // by class code
    QSet<QString> m_markedInGrade, m_markedAnywhere;
    QSet<QPair<QString, QString>> m_markedInClass; // (student, class)
};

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
