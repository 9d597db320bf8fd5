#include "StatColumns.h"

namespace scores {

QString unusableCourseMessage(const QStringList &courses, const QStringList &otherColumns)
{
    QStringList taken;
    for (const QString &c : otherColumns)
        taken << c.toLower();
    for (const QString &course : courses) {
        bool control = false;
        for (const QChar ch : course)
            control = control || ch.category() == QChar::Other_Control;
        // PostgreSQL cuts identifiers at 63 bytes.
        if (course.trimmed().isEmpty() || course.contains('"') || control || course.toUtf8().size() > 63 ||
            taken.contains(course.toLower()))
            return QStringLiteral("课程名“%1”不能用作统计表的列名，请在课程设置中修改后再统计！").arg(course);
        taken << course.toLower();
    }
    return {};
}

} // namespace scores
