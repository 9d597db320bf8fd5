#include "Decimal.h"

#include <cmath>

namespace evaluation {

bool toMilli(const QVariant &value, Milli *out)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        if (!std::isfinite(v) || std::fabs(v) > 1e15)
            return false;
        *out = std::llround(v * 1000.0);
        return true;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    bool negative = false;
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text.startsWith('-');
        text.remove(0, 1);
    }
    const int point = text.indexOf('.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    for (const QString &part : {whole, fraction})
        for (const QChar ch : part)
            if (!ch.isDigit() || ch.unicode() > '9')
                return false;
    if (whole.size() > 15)
        return false;
    // Digits past the thousandths decide the rounding: one more digit is enough
    // for "half away from zero" except for an exact tie, which a longer tail breaks.
    __int128 scaled = whole.isEmpty() ? 0 : whole.toLongLong();
    QString frac = fraction.left(4).leftJustified(4, '0');
    scaled = scaled * 10000 + frac.toLongLong();
    qint64 milli = qint64(scaled / 10);
    const int next = int(scaled % 10);
    if (next >= 5)
        ++milli;
    *out = negative ? -milli : milli;
    return true;
}

QString milliText(Milli value)
{
    const bool negative = value < 0;
    const qint64 a = negative ? -value : value;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 1000) + "." +
           QString::number(a % 1000).rightJustified(3, '0');
}

} // namespace evaluation
