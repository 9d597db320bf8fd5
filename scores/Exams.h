#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace scores {

// The attributes of a new exam as the new-exam dialog gives them (trimmed).
struct ExamSpec {
    QString gradeCode;
    QString examType;
    QString studYear;
    QString term;
    QDate examTime;
    QString groupName; // empty: the whole grade
};

struct ExamCreation {
    qint64 examId = 0;          // 0 when nothing was written
    QStringList duplicateCodes; // student codes that repeat in the grade
    int rosterRows = 0;
};

// Exams (ac_exam_list) and their rows in ac_current_score.
class Exams {
public:
    static inline const QString kAllCourses = QStringLiteral("所有");

    // The class codes a grade group stands for; empty when the group is empty,
    // unknown or has no classes (the roster then takes the whole grade).
    static QStringList groupClassCodes(const QSqlDatabase &db, const QString &gradeCode, const QString &groupName,
                                       int classLen);
    static QStringList duplicateStudentCodes(const QSqlDatabase &db, const QString &gradeCode);
    static QString duplicateMessage(const QStringList &codes);

    // Writes the exam and one roster row per student of the grade (or of the
    // group's classes) in one transaction. Refuses, writing nothing, when
    // student codes of the grade repeat. Throws frame::DbError.
    static ExamCreation create(const QSqlDatabase &db, const ExamSpec &spec, int classLen);
    // The exam's score rows and then the exam, in one transaction.
    static void remove(const QSqlDatabase &db, qint64 examId);
    // Course rows of one course, or of every course with kAllCourses; roster rows stay.
    static int removeCourseScores(const QSqlDatabase &db, qint64 examId, const QString &course);
    static QStringList courseNames(const QSqlDatabase &db, qint64 examId);
    static QStringList groupsOfGrade(const QSqlDatabase &db, const QString &gradeCode);
    static QStringList examTypes(const QSqlDatabase &db);
};

} // namespace scores
