/*
 * Cuts a typed run of class numbers into classLen-wide pieces and puts the grade code in front of
 * each: run "0102" with width 2 under grade "31" gives 3101 and 3102, and run "01" alone stays
 * "01".
 */
#include "ClassRun.h"

namespace frame {

QStringList splitClassRun(const QString &run, int classLen)
{
    const QString text = run.trimmed();
    if (text.isEmpty())
        return {};
    if (classLen <= 0 || text.size() < 2 * classLen)
        return {text};
    QStringList out;
    for (int i = 0; i + classLen <= text.size(); i += classLen)
        out << text.mid(i, classLen);
    return out;
}

QStringList classCodesOfRun(const QString &gradeCode, const QString &run, int classLen)
{
    QStringList out;
    for (const QString &number : splitClassRun(run, classLen))
        out << gradeCode.trimmed() + number;
    return out;
}

} // namespace frame
