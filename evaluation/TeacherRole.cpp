#include "TeacherRole.h"

namespace evaluation {

QString class_teacher_mode::condition(const QString &column) const
{
    // The course name is a fixed word of the program, not operator input.
    return column + (isClassTeacher() ? QStringLiteral(" = '") : QStringLiteral(" <> '")) + kClassTeacherCourse + "'";
}

bool class_teacher_mode::includes(const QString &course) const
{
    if (course.isNull())
        return false;
    return isClassTeacher() ? course == kClassTeacherCourse : course != kClassTeacherCourse;
}

} // namespace evaluation
