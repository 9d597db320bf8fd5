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
    // Built backwards in a buffer: the computations write tens of thousands of these.
    char text[32];
    char *at = text + sizeof text;
    quint64 a = value < 0 ? 0 - quint64(value) : quint64(value);
    for (int place = 0; place < 3; ++place, a /= 10)
        *--at = char('0' + a % 10);
    *--at = '.';
    do {
        *--at = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (value < 0)
        *--at = '-';
    return QString::fromLatin1(at, text + sizeof text - at);
}

} // namespace evaluation
