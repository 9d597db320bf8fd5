#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace scorestest {

// Students of one grade: `classes` classes of `perClass` students each, codes
// by the default layout (class = grade + 2-digit number, student = class +
// 2-digit serial); every student has an exam code and is a formal student.
void addGrade(const QSqlDatabase &db, const QString &grade, int classes, int perClass);
void addStudent(const QSqlDatabase &db, const QString &grade, const QString &classCode, const QString &studCode,
                const QString &name);
void addGradeGroup(const QSqlDatabase &db, const QString &grade, const QString &group, const QString &classRun);
// Adds a course row for every roster row of the exam, as posting does.
void addCourseRows(const QSqlDatabase &db, qint64 examId, const QString &course, double score);

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
QStringList distinctClasses(const QSqlDatabase &db, qint64 examId);

// A window's control by its objectName; a test without it cannot go on.
template <class T> T *child(const QObject *parent, const QString &name)
{
    T *c = parent->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

} // namespace scorestest
