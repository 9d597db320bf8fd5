/*
 * Checks course names in their given order against a lower-cased set of the other columns. Each
 * accepted course joins the set, so a repeated course is refused too, and only the first unusable
 * name is reported.
 */
#include "StatColumns.h"
#include "frame/Database.h"

namespace scores {

QString unusableCourseMessage(const QStringList &courses, const QStringList &otherColumns)
{
    QStringList taken;
    for (const QString &c : otherColumns)
        taken << c.toLower();
    for (const QString &course : courses) {
        if (course.trimmed().isEmpty() || !frame::isPlainName(course) || taken.contains(course.toLower()))
            return QStringLiteral("课程名“%1”不能用作统计表的列名，请在课程设置中修改后再统计！").arg(course);
        taken << course.toLower();
    }
    return {};
}

} // namespace scores
