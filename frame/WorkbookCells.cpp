#include "WorkbookCells.h"

#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>

namespace frame::workbookcells {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) {
        // Small fractions: plain decimals, trailing zeros dropped.
        text = QString::number(value, 'f', 15);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

DateKind dateKindOfFormat(const QString &formatCode)
{
    // Only the first section (positive numbers) decides; quoted texts, escaped
    // characters and bracketed colours or conditions are not format letters.
    bool date = false, time = false, inQuote = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (inQuote) {
            inQuote = c != u'"';
            continue;
        }
        if (c == u'"') {
            inQuote = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const int end = formatCode.indexOf(u']', i);
            const QString inner = formatCode.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty() && (inner.startsWith(u'h') || inner.startsWith(u'm') || inner.startsWith(u's'))
                && inner.count(inner.at(0)) == inner.size())
                time = true; // elapsed time such as [h]
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            // "m" is a month unless it stands beside hours or seconds; alone it is a month.
            if (!formatCode.contains(u'h', Qt::CaseInsensitive) && !formatCode.contains(u's', Qt::CaseInsensitive))
                date = true;
        }
    }
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

DateKind dateKindOfBuiltinFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if (id == 22)
        return DateKind::DateTime;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return DateKind::Time;
    return DateKind::None;
}

QString serialDateText(double serial, DateKind kind, bool date1904)
{
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else
        // Before the spreadsheet's fictitious 1900-02-29 (day 60) the count starts a day later.
        date = QDate(1899, 12, 31).addDays(days == 60 ? 59 : days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (kind) {
    case DateKind::Date: return date.toString("yyyy-MM-dd");
    case DateKind::DateTime: return date.toString("yyyy-MM-dd") + u' ' + time.toString("HH:mm:ss");
    case DateKind::Time: return time.toString("HH:mm:ss");
    case DateKind::None: break;
    }
    return numberText(serial);
}

namespace {

// The common spellings, told without formatting the number again: a whole
// number of at most 15 digits, or a decimal of at most 15 significant digits
// and 15 places whose last digit is not 0. A double holds such a value closely
// enough that numberText() spells it exactly as written. False leaves the text
// to the full check.
bool plainNumber(const QString &text, double *value)
{
    const qsizetype n = text.size();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype first = p[0] == u'-' ? 1 : 0;
    if (first == n || p[first] < u'1' || p[first] > u'9')
        return false;
    qsizetype point = -1, digits = 0;
    for (qsizetype k = first; k < n; ++k) {
        if (p[k] >= u'0' && p[k] <= u'9')
            ++digits;
        else if (p[k] == u'.' && point < 0)
            point = k;
        else
            return false;
    }
    if (digits > 15 || (point >= 0 && (point == n - 1 || p[n - 1] == u'0' || n - 1 - point > 15)))
        return false;
    char ascii[17];
    for (qsizetype k = 0; k < n; ++k)
        ascii[k] = char(p[k]);
    const auto [end, error] = std::from_chars(ascii, ascii + n, *value);
    return error == std::errc() && end == ascii + n;
}

} // namespace

bool writesAsNumber(const QString &text, double *value)
{
    if (text.isEmpty() || text.startsWith(u'0') || text.size() > 17)
        return false;
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'-')
            return false;
    if (plainNumber(text, value))
        return true;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || numberText(v) != text)
        return false;
    *value = v;
    return true;
}

} // namespace frame::workbookcells
