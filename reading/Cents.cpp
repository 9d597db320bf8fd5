/*
 * Converts scores between stored column values and whole hundredths, and formats hundredths and
 * percentages as text using integer arithmetic only.
 */
#include "Cents.h"

#include <QRegularExpression>
#include <cmath>

namespace reading {

std::optional<Cents> centsOf(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return std::nullopt;
    const QString text = stored.toString().trimmed();
    // The pattern takes a sign, optional whole digits and an optional fraction. A text that is
    // only a sign or a point matches but has no digits, so it falls to the double path.
    static const QRegularExpression decimal(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = decimal.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        // Engines may hand back a float ("77.5e0" is not expected, but a double is).
        bool ok = false;
        const double d = stored.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return static_cast<Cents>(std::llround(d * 100.0));
    }
    const bool negative = m.captured(1) == QLatin1String("-");
    const Cents whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    const QString fraction = m.captured(3) + QStringLiteral("000");
    // The fraction is padded so that its first three digits always exist. "-1.235" gives whole 1
    // and fraction "235000", hence 123 cents. The third digit 5 rounds that up to 124, and the
    // sign then makes it -124.
    Cents cents = whole * 100 + fraction.left(2).toInt();
    if (fraction.at(2) >= u'5')
        ++cents;
    return negative ? -cents : cents;
}

QString centsText(Cents cents)
{
    const Cents a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

QVariant centsValue(const std::optional<Cents> &cents)
{
    return cents ? QVariant(centsText(*cents)) : QVariant(QMetaType::fromType<QString>());
}

QString percentText(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return QStringLiteral("00.00");
    // Hundredths of a percent, rounded half away from zero.
    const qint64 scaled = part * 10000;
    qint64 hundredths = scaled / whole;
    // Rounds by comparing twice the remainder with whole. For 2 of 3, 20000/3 is 6666 with
    // remainder 2, and 4 ≥ 3 raises it to 6667, giving "66.67".
    if ((scaled % whole) * 2 >= whole)
        ++hundredths;
    return QStringLiteral("%1.%2").arg(hundredths / 100, 2, 10, QChar(u'0')).arg(hundredths % 100, 2, 10, QChar(u'0'));
}

} // namespace reading
