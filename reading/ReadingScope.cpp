/*
 * Builds the WHERE fragment and bind list that restrict reading-table statements to one grade,
 * course and group; the fragment's three placeholders pair with binds() in order.
 */
#include "ReadingScope.h"

namespace reading {

ReadingScope ReadingScope::trimmed(const QString &grade, const QString &course, const QString &group)
{
    return {grade.trimmed(), course.trimmed(), group.trimmed()};
}

QString ReadingScope::condition(const QString &alias) const
{
    // With alias "s" every column gets "s.", e.g. "s.grade_code = ? AND ..."; an empty alias
    // leaves the names bare.
    const QString p = alias.isEmpty() ? QString() : alias + ".";
    // COALESCE turns a NULL group into '', so an empty group bound from binds() also matches rows
    // stored with NULL.
    return QStringLiteral("%1grade_code = ? AND %1course_name = ? AND COALESCE(%1group_name, '') = ?").arg(p);
}

// Grade, course, group: the order of condition()'s placeholders and of the scope columns values()
// fills.
QVariantList ReadingScope::binds() const { return {grade, course, group}; }

} // namespace reading
