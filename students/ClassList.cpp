/*
 * Validates and cuts a run of fixed-width class numbers, then prefixes each with a grade code;
 * cutting returns nothing whenever the check gives a message.
 */
#include "ClassList.h"

namespace students {

QString checkClassList(const QString &classList, int width)
{
    if (width <= 0)
        return QStringLiteral("班级代码所占长度为0，无法划分班级列表，请先在学号参数设置中修改！");
    if (classList.trimmed().size() % width != 0)
        return QStringLiteral("班级列表有误，应为每个班级编号的最后%1位！").arg(width);
    return {};
}

QStringList cutClassList(const QString &classList, int width)
{
    if (!checkClassList(classList, width).isEmpty())
        return {};
    const QString run = classList.trimmed();
    QStringList out;
    // Surrounding blanks are trimmed for both the check and the cut, so " 0102 " still gives 01
    // and 02.
    for (int i = 0; i < run.size() / width; ++i)
        out << run.mid(i * width, width);
    return out;
}

QStringList classCodesOf(const QString &gradeCode, const QString &classList, int width)
{
    QStringList out;
    for (const QString &number : cutClassList(classList, width))
        out << gradeCode + number;
    return out;
}

} // namespace students
