#pragma once
// The teaching plan of a grade: for every class and every course taught in the
// grade one teacher and the lessons to place, built from the weekly hours and the
// confirmed teacher candidates.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace timetable {

struct TeacherCandidate {
    QString grade;
    QString classCode;
    QString course;
    QString teacher;
    int courseHour = 0;
};

struct TeachPlanCallbacks {
    // A class and course without a confirmed candidate; the plan stops there.
    std::function<void(const QString &grade, const QString &classCode, const QString &course)> missingTeacher;
    // Several confirmed candidates: the index of the one to take (out of range: the first).
    std::function<int(const QList<TeacherCandidate> &candidates)> chooseTeacher;
};

struct TeachPlanResult {
    int planRows = 0;
    bool stopped = false; // a class and course had no candidate
};

// The plan of a grade worked out from the weekly hours and the confirmed
// candidates, with the operator's answers; nothing written yet.
struct TeachPlan {
    QString grade;
    QList<QPair<QString, int>> weekly; // course and weekly lessons
    QList<TeacherCandidate> rows;      // one per class and course
    bool stopped = false;
};
TeachPlan plan_teach_data(const QSqlDatabase &db, const QString &grade, const TeachPlanCallbacks &callbacks);
// Writes a worked-out plan in place of the grade's old one, inside the caller's transaction.
void write_teach_data(const QSqlDatabase &db, const TeachPlan &plan);

// Rebuilds the grade's plan: the old plan rows go, the candidates of every course
// get the course's weekly lessons, and each class and course gets its teacher. The
// questions are asked before anything is written; the writes run in one
// transaction. On a stop the rows made before it are kept. Throws frame::DbError.
TeachPlanResult build_teach_data(const QSqlDatabase &db, const QString &grade, const TeachPlanCallbacks &callbacks);

// Copies category, type and priority of each course into the plan rows (of one
// grade, or of all grades when grade is null), taking the course row of the
// plan row's own grade where there is one.
void copy_course_attributes(const QSqlDatabase &db, const QString &grade = QString());

} // namespace timetable
