/*
 * Generates a synthetic school inside one transaction. For each grade it writes a grade row, a
 * lesson-time row and the course rows. It then writes the teaching plan straight into
 * pk_teach_course_result, bypassing the appointment tables. With limits and at least nine courses
 * it adds one set of course limits per grade and a few teacher limits. Teacher names are made from
 * the course name and a pool number, and the returned count is the size of the set of names made.
 */
#include "SampleSchool.h"

#include "frame/Database.h"

#include <QSet>

using frame::exec;

namespace sample {

QString gradeName(int index) { return QString("%1年级").arg(index); }
// Zero-padded to two digits: 3 gives "03" and 12 gives "12".
QString classCode(int index) { return QString("%1").arg(index, 2, 10, QChar('0')); }

int buildSchool(const QSqlDatabase &db, const SchoolShape &shape)
{
    frame::Transaction tx(db);
    const int allClasses = shape.grades * shape.classes;
    QSet<QString> teachers;
    for (int g = 1; g <= shape.grades; ++g) {
        const QString grade = gradeName(g);
        exec(db, "INSERT INTO pk_grade (grade_name) VALUES (?)", {grade});
        exec(db,
             "INSERT INTO pk_course_time (grade_name, week_day, day_hour, am_hour, pm_hour, night_hour) "
             "VALUES (?, ?, ?, ?, ?, 0)",
             {grade, shape.days, shape.hours, shape.morning, shape.hours - shape.morning});
        for (int i = 0; i < shape.courses.size(); ++i) {
            // Courses are ranked by position: the first three get pri 3 and the rest pri 4, here
            // and in the plan rows below.
            const bool main = i < 3;
            exec(db, "INSERT INTO pk_course (grade_name, course, type, pri) VALUES (?, ?, ?, ?)",
                 {grade, shape.courses[i].first, main ? "主课" : "副课", main ? 3 : 4});
        }
    }
    for (const auto &[course, hours] : shape.courses) {
        // Pool size is the ceiling of lessons over lessonsPerTeacher, at least 1. With 5 weekly
        // lessons, 12 classes and 16 lessons per teacher: (60+15)/16 = 4.
        const int pool = qMax(1, (hours * allClasses + shape.lessonsPerTeacher - 1) / shape.lessonsPerTeacher);
        // n runs over all classes of all grades in order, and n*pool/allClasses+1 hands out
        // consecutive runs. With pool 4 and 12 classes, n 0-2 get teacher 1, 3-5 teacher 2, 6-8
        // teacher 3 and 9-11 teacher 4; with 6 classes per grade, grade 2 starts at n 6.
        for (int n = 0; n < allClasses; ++n) {
            const int g = n / shape.classes + 1;
            const QString teacher = QString("%1老师%2").arg(course).arg(n * pool / allClasses + 1);
            teachers.insert(teacher);
            const bool main = shape.courses.indexOf({course, hours}) < 3;
            exec(db,
                 "INSERT INTO pk_teach_course_result (grade_name, class_code, course, type, pri, course_hour, "
                 "course_hour_first, teacher) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {gradeName(g), classCode(n % shape.classes + 1), course, main ? "主课" : "副课", main ? 3 : 4, hours,
                  hours, teacher});
        }
    }
    // At least nine courses are needed because course(8) is used below.
    if (shape.limits && shape.courses.size() >= 9) {
        auto course = [&](int i) { return shape.courses[i].first; };
        for (int g = 1; g <= shape.grades; ++g) {
            const QString grade = gradeName(g);
            exec(db, "INSERT INTO pk_limit_link (grade_name, course) VALUES (?, ?)", {grade, course(3)});
            exec(db, "INSERT INTO pk_limit_across (grade_name, course) VALUES (?, ?)", {grade, course(4)});
            exec(db, "INSERT INTO pk_limit_field (grade_name, course) VALUES (?, ?)", {grade, course(8)});
            // Three pk_limit_course rows per grade, whose operator and half-day values are literal
            // strings; the first two carry an empty week, the third week "1".
            exec(db, "INSERT INTO pk_limit_course (grade_name, course, operator, week, am_pm) VALUES (?, ?, ?, ?, ?)",
                 {grade, course(5), "只可以", "", "上午"});
            exec(db, "INSERT INTO pk_limit_course (grade_name, course, operator, week, am_pm) VALUES (?, ?, ?, ?, ?)",
                 {grade, course(6), "只可以", "", "下午"});
            exec(db, "INSERT INTO pk_limit_course (grade_name, course, operator, week, am_pm) VALUES (?, ?, ?, ?, ?)",
                 {grade, course(2), "不可以", "1", "上午"});
        }
        // Two teachers lose a whole Monday morning, one row per lesson; another Friday's last lesson.
        for (const QString teacher : {course(0) + "老师1", course(1) + "老师2"})
            for (int h = 1; h <= shape.morning; ++h)
                exec(db, "INSERT INTO pk_limit_teacher (teacher, week, course_hour) VALUES (?, '1', ?)", {teacher, h});
        // shape.hours is the last lesson number, so this blocks the last lesson of day 5.
        exec(db, "INSERT INTO pk_limit_teacher (teacher, week, course_hour) VALUES (?, '5', ?)",
             {course(2) + "老师1", shape.hours});
        // The teachers of the double-lesson and two-days-apart courses lose Tuesday and Wednesday afternoons.
        for (const QString teacher : {course(3) + "老师1", course(4) + "老师1"})
            for (const char *day : {"2", "3"})
                for (int h = shape.morning + 1; h <= shape.hours; ++h)
                    exec(db, "INSERT INTO pk_limit_teacher (teacher, week, course_hour) VALUES (?, ?, ?)",
                         {teacher, day, h});
    }
    tx.commit();
    // Count of distinct teacher names across all plan rows.
    return int(teachers.size());
}

} // namespace sample
