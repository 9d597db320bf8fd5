#pragma once
// The large school the timetable benchmarks share: six grades of twenty
// classes, thirteen courses and forty lessons a week (5 days × 8 lessons),
// about 150 teachers of whom some teach in two grades.
#include "SampleSchool.h"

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

} // namespace benchschool
