#pragma once
#include "ExamScores.h"
#include "StatTable.h"

#include <QSqlDatabase>

namespace scores {

// A course teacher's classes in the exam's grade (ac_course_teacher), in row order.
struct CourseTeacher {
    QString course;
    QString teacher;
    QStringList classCodes;
};
// The teachers of each course, teachers in name order. Throws frame::DbError.
QList<CourseTeacher> courseTeachers(const QSqlDatabase &db, const QString &gradeCode, const QStringList &courses);

// 教师任课统计: per course and teacher the participants of the teacher's classes,
// their average, pass and excellent rates, and a standard score of the average
// against the course's other teachers. Students absent from any course (with
// markedOnly also unmarked ones) score 0. A teacher with both rates "0" gets no
// row. Rows by course name descending.
struct TeacherRun {
    QStringList fullScores; // "course-full" entries
    PassLines lines;
    int gradeEnd = 4; // where the class number starts in a class code
    int classLen = 2;
};
StatTable teacherStats(const ExamScores &scores, const QList<CourseTeacher> &teachers, const TeacherRun &run);

// 学生课程标准分: a row per student and chosen course with the student's score
// (0 for students left out, who count in mean and deviation) and the standard
// score within the course. With markedOnly only marked students are listed.
StatTable studentStandardScores(const ExamScores &scores, const QStringList &courses, const ClassDirectory &classes,
                                bool byCourse);

} // namespace scores
