#pragma once
#include <QString>

namespace evaluation {

// The course name under which class teachers are kept in every evaluation table.
inline const QString kClassTeacherCourse = QStringLiteral("班主任");

// Which teachers a window or a computation works on: the ordinary teachers of the
// courses, or the class teachers. A row without a course belongs to neither.
class class_teacher_mode {
public:
    enum Role { Ordinary, ClassTeacher };

    constexpr class_teacher_mode(Role role = Ordinary) : m_role(role) {}
    static constexpr class_teacher_mode ordinary() { return Ordinary; }
    static constexpr class_teacher_mode classTeacher() { return ClassTeacher; }

    Role role() const { return m_role; }
    bool isClassTeacher() const { return m_role == ClassTeacher; }

    // SQL condition on a course column, e.g. "course_name <> '班主任'" (NULL matches neither).
    QString condition(const QString &column = QStringLiteral("course_name")) const;
    bool includes(const QString &course) const;

    bool operator==(const class_teacher_mode &) const = default;

private:
    Role m_role;
};

} // namespace evaluation
