/*
 * Checks names against the temp_<code>_<n>_<n> form and builds new names that must pass that same
 * check.
 */
#include "RankingTableName.h"

#include <QRegularExpression>

namespace scores {

bool isRankingTableName(const QString &name)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("temp_[0-9A-Za-z]{1,10}_[0-9]{1,4}_[0-9]{1,4}")));
    return form.match(name).hasMatch();
}

QString rankingTableName(const QString &gradeCode, int first, int second)
{
    // Grade " G1 " with 12 and 345 gives temp_G1_12_345; a code that breaks the form gives empty.
    const QString name = QStringLiteral("temp_%1_%2_%3").arg(gradeCode.trimmed()).arg(first).arg(second);
    return isRankingTableName(name) ? name : QString();
}

} // namespace scores
