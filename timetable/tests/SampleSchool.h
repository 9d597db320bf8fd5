#pragma once
// A generated school for the arrangement's property test and benchmark: grades
// of equal classes, a course table, teachers who each take a run of classes of
// one course (runs may cross into the next grade), and optionally the limits.
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace sample {

struct SchoolShape {
    int grades = 2;
    int classes = 6;
    int days = 5;
    int hours = 7;
    int morning = 4;
    QList<QPair<QString, int>> courses; // name and weekly lessons
    int lessonsPerTeacher = 16;         // sizes each course's teacher pool
    bool limits = true;
};

QString gradeName(int index); // 1-based
QString classCode(int index); // 1-based, two digits

// Writes grades, lesson times, courses, the teaching plan and (with limits) one
// limit of every kind. Returns the number of distinct teachers.
int buildSchool(const QSqlDatabase &db, const SchoolShape &shape);

} // namespace sample
