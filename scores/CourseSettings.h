#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace scores {

// Courses of a grade, term and grade group (ac_course_list).
struct CourseScope {
    QString gradeCode;
    QString term;
    QString groupName; // empty: the whole grade
};

class CourseSettings {
public:
    static void add(const QSqlDatabase &db, const QString &course, const CourseScope &scope);
    static void change(const QSqlDatabase &db, qint64 id, const QString &course);
    static void remove(const QSqlDatabase &db, qint64 id);
};

// Names of exam types (ac_exam_type); the dialog offers these and accepts any text.
class ExamTypes {
public:
    static const QStringList &offered();
    static void add(const QSqlDatabase &db, const QString &examType);
    static void change(const QSqlDatabase &db, qint64 id, const QString &examType);
    static void remove(const QSqlDatabase &db, qint64 id);
};

// Named groups of a grade's classes for the statistics (ac_class_group).
class ClassGroups {
public:
    static void add(const QSqlDatabase &db, const QString &gradeCode, const QString &name, const QString &classRun);
    static void change(const QSqlDatabase &db, qint64 id, const QString &name, const QString &classRun);
    static void remove(const QSqlDatabase &db, qint64 id);
};

} // namespace scores
