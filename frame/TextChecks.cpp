/*
 * Checks typed keys and whole texts against ASCII digits only, so full-width digits and digits of
 * other scripts are refused, and pads numbers with zeros.
 */
#include "TextChecks.h"

namespace frame {

namespace {
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

// Backspace passes, so the filter never blocks deleting.
bool digit_key_filter(QChar key) { return isAsciiDigit(key) || key.unicode() == kBackspace; }

bool number_key_filter(QChar key) { return digit_key_filter(key) || key == u'.'; }

bool is_digit_text(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isAsciiDigit(c) && c != u' ')
            return false;
    return true;
}

bool is_number_text(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!isAsciiDigit(c) && c != u'.')
            return false;
    return true;
}

QString zero_pad(qint64 value, qint64 width)
{
    QString text = QString::number(value);
    // Pads only when the text is shorter: zero_pad(1234, 2) stays "1234".
    if (width > text.size())
        text.prepend(QString(qsizetype(width - text.size()), u'0'));
    return text;
}

} // namespace frame
