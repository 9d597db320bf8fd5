#pragma once
#include <QString>
#include <QVariantList>

namespace reading {

// The grade, course and grade group that every statement on the reading tables
// selects. Values are stored trimmed; a group is never NULL but may be empty,
// and rows written elsewhere with a NULL group match the empty group.
struct ReadingScope {
    QString grade;
    QString course;
    QString group;

    static ReadingScope trimmed(const QString &grade, const QString &course, const QString &group);

    // "grade_code = ? AND course_name = ? AND COALESCE(group_name, '') = ?",
    // with an optional table alias; bind binds() in this order.
    QString condition(const QString &alias = {}) const;
    QVariantList binds() const;
    // The three values to insert as grade_code, course_name, group_name.
    QVariantList values() const { return binds(); }
};

} // namespace reading
