/*
 * Builds and rewrites class names by plain text search and concatenation, without any database
 * access.
 */
#include "ClassNaming.h"

namespace students {

QString renumberedClassName(const QString &className, const QString &oldNumber, const QString &newNumber)
{
    if (oldNumber.isEmpty() || oldNumber == newNumber)
        return className;
    qsizetype at = -1;
    const qsizetype ban = className.lastIndexOf(u'班');
    // Searching back from ban - oldNumber.size() finds only matches that end before 班: in
    // "0101年级01班" 班 is at 8, so the search starts at 6 and finds the class's 01.
    if (ban >= oldNumber.size())
        at = className.lastIndexOf(oldNumber, ban - oldNumber.size());
    if (at < 0)
        at = className.lastIndexOf(oldNumber);
    if (at < 0)
        return className;
    QString out = className;
    out.replace(at, oldNumber.size(), newNumber);
    return out;
}

QString intakeClassName(const QString &gradeCode, const QString &classNumber)
{
    return gradeCode + QStringLiteral("年级") + classNumber + QStringLiteral("班");
}

} // namespace students
