#pragma once
// The large school the timetable benchmarks share: six grades of twenty
// classes, thirteen courses and forty lessons a week (5 days × 8 lessons),
// about 150 teachers of whom some teach in two grades.
#include "SampleSchool.h"

#include "frame/Database.h"

namespace benchschool {

constexpr int kGrades = 6;

inline sample::SchoolShape largeSchool()
{
    sample::SchoolShape shape;
    shape.grades = kGrades;
    shape.classes = 20;
    shape.days = 5;
    shape.hours = 8;
    shape.morning = 4;
    shape.lessonsPerTeacher = 32;
    shape.courses = {{"语文", 6}, {"数学", 6}, {"英语", 5}, {"物理", 4}, {"化学", 3}, {"音乐", 1}, {"体育", 3},
                     {"生物", 2}, {"信息", 3}, {"政治", 2}, {"历史", 2}, {"地理", 2}, {"美术", 1}};
    return shape;
}

// The generated school holds only the teaching plan: classes, teachers of each
// course and weekly hours are taken from it, as the setup wizard would hold them.
inline void deriveBasicData(const QSqlDatabase &db)
{
    frame::exec(db, "INSERT INTO pk_class (grade_name, class_code) "
                    "SELECT DISTINCT grade_name, class_code FROM pk_teach_course_result");
    frame::exec(db, "INSERT INTO pk_teacher (grade_name, teacher, course) "
                    "SELECT DISTINCT grade_name, teacher, course FROM pk_teach_course_result");
    frame::exec(db, "INSERT INTO pk_grade_week_time (grade_name, course, course_hour) "
                    "SELECT grade_name, course, max(course_hour) FROM pk_teach_course_result GROUP BY grade_name, course");
}

} // namespace benchschool
