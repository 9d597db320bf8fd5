/*
 * Rounds, parses and formats two-decimal scores; parseScore and scoreText both pass through
 * roundScore.
 */
#include "Score.h"

#include <QRegularExpression>
#include <cmath>

namespace scores {

double roundScore(double value)
{
    // Rounding the magnitude and restoring the sign sends halves away from zero; the 1e-7 lifts
    // 2.675, held just below, to 2.68.
    const double scaled = std::round(std::abs(value) * 100.0 + 1e-7) / 100.0;
    return value < 0 ? -scaled : scaled;
}

std::optional<double> parseScore(const QString &typed, bool *ok)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString text = typed.trimmed();
    *ok = true;
    if (text.isEmpty())
        return std::nullopt;
    if (!number.match(text).hasMatch()) {
        *ok = false;
        return std::nullopt;
    }
    return roundScore(text.toDouble());
}

QString scoreText(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    bool ok = false;
    const double v = stored.toString().toDouble(&ok);
    // Stored text that is no number is shown as it is.
    return ok ? QString::number(roundScore(v), 'f', 2) : stored.toString();
}

} // namespace scores
