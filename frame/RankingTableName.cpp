#include "RankingTableName.h"

#include <QRegularExpression>

namespace frame {

namespace {
// Grade codes are at most ten characters in ac_exam_list.
const QString kGradePart = QStringLiteral("[0-9A-Za-z]{1,10}");
} // namespace

bool isRankingGradeCode(const QString &gradeCode)
{
    static const QRegularExpression grade(QRegularExpression::anchoredPattern(kGradePart));
    return grade.match(gradeCode).hasMatch();
}

bool isRankingTableName(const QString &name)
{
    // Anchored to the whole text: "$" alone would let a trailing line break through.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("temp_") + kGradePart + QStringLiteral("_[0-9]{1,4}_[0-9]{1,4}")));
    return shape.match(name).hasMatch();
}

QString drawRankingTableName(const QString &gradeCode, QRandomGenerator &random)
{
    if (!isRankingGradeCode(gradeCode))
        return {};
    return QStringLiteral("temp_%1_%2_%3").arg(gradeCode).arg(random.bounded(10000)).arg(random.bounded(10000));
}

} // namespace frame
