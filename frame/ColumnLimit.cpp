/*
 * Derives input limits for a column from its portable type and checks typed text against them.
 * ofType parses varchar(n), numeric or decimal(p[,s]), int or integer, and bigint; any other type
 * gives Kind::None, which refusal accepts unchecked. of looks the column up in SchemaRegistry with
 * double quotes removed and case ignored. refusal returns empty text when the input fits, else a
 * message naming the label. maxChars and widest give the longest text the limit allows.
 */
#include "ColumnLimit.h"
#include "SchemaRegistry.h"

#include <QRegularExpression>

namespace frame {

namespace {

// Digits that always fit an int (2147483647) and a bigint.
constexpr int kIntDigits = 9;
constexpr int kBigintDigits = 18;

QString plainName(QString name)
{
    name.remove(QLatin1Char('"'));
    return name;
}

} // namespace

// The type is trimmed and lowercased first; numeric(8,2) gives scale 2, digits 6 and
// Kind::Decimal, while numeric(5) leaves the scale group empty, so scale 0 and Kind::Whole with 5
// digits.
ColumnLimit ColumnLimit::ofType(const QString &portableType, bool nonNegative)
{
    static const QRegularExpression varchar(QStringLiteral("^varchar\\s*\\(\\s*(\\d+)\\s*\\)$"));
    static const QRegularExpression numeric(QStringLiteral("^(?:numeric|decimal)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"));
    const QString t = portableType.trimmed().toLower();
    ColumnLimit l;
    l.nonNegative = nonNegative;
    if (const QRegularExpressionMatch m = varchar.match(t); m.hasMatch()) {
        l.kind = Kind::Text;
        l.width = m.captured(1).toInt();
    } else if (const QRegularExpressionMatch m = numeric.match(t); m.hasMatch()) {
        l.scale = m.captured(2).toInt();
        l.digits = m.captured(1).toInt() - l.scale;
        l.kind = l.scale > 0 ? Kind::Decimal : Kind::Whole;
    } else if (t == QLatin1String("int") || t == QLatin1String("integer")) {
        l.kind = Kind::Whole;
        l.digits = kIntDigits;
    } else if (t == QLatin1String("bigint")) {
        l.kind = Kind::Whole;
        l.digits = kBigintDigits;
    }
    return l;
}

// An unknown table or column gives a default limit, which refusal accepts without checks.
ColumnLimit ColumnLimit::of(const QString &table, const QString &field)
{
    const TableDef *def = SchemaRegistry::find(table);
    if (!def)
        return {};
    const QString wanted = plainName(field);
    for (const ColumnDef &c : def->columns)
        if (plainName(c.name).compare(wanted, Qt::CaseInsensitive) == 0)
            return ofType(c.type, c.nonNegative);
    return {};
}

// Empty or blank text always passes, whatever the kind.
QString ColumnLimit::refusal(const QString &label, const QString &typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || kind == Kind::None)
        return {};
    if (kind == Kind::Text)
        return text.size() > width ? QStringLiteral("%1最多%2个字！").arg(label).arg(width) : QString();

    // Optional minus, whole digits, optional dot and fraction; "-.5" and "5." match, while "." has
    // neither part and is refused.
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    const QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return QStringLiteral("%1必须为有效数值！").arg(label);
    int wholeDigits = int(whole.size());
    // Leading zeros don't count, but the last digit always does: "007" counts 1 digit and "000"
    // counts 1.
    for (int i = 0; i < whole.size() - 1 && whole.at(i) == QLatin1Char('0'); ++i)
        --wholeDigits;
    // Trailing fraction zeros are dropped, so "1.50" needs only scale 1.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A zero such as "-0.00" is not refused as negative.
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && fraction.isEmpty();
    if (nonNegative && m.captured(1) == QLatin1String("-") && !zero)
        return QStringLiteral("%1不能为负数！").arg(label);
    if (kind == Kind::Whole) {
        // "5." is refused for a whole column even though its fraction is empty.
        if (!fraction.isEmpty() || text.contains(QLatin1Char('.')))
            return QStringLiteral("%1必须为整数！").arg(label);
        return wholeDigits > digits ? QStringLiteral("%1最多%2位整数！").arg(label).arg(digits) : QString();
    }
    // For numeric(8,2), "123456.78" fits but "1234567" has 7 whole digits against 6.
    if (wholeDigits > digits || fraction.size() > scale)
        return QStringLiteral("%1最多%2位整数、%3位小数！").arg(label).arg(digits).arg(scale);
    return {};
}

int ColumnLimit::maxChars() const
{
    // One extra character for a minus sign when negatives are allowed.
    const int sign = nonNegative ? 0 : 1;
    switch (kind) {
    case Kind::None: return 0;
    case Kind::Text: return width;
    case Kind::Whole: return digits + sign;
    // The dot takes a character: numeric(8,2) allowing negatives gives 6 + 1 + 2 + 1 = 10.
    case Kind::Decimal: return digits + 1 + scale + sign;
    }
    return 0;
}

QString ColumnLimit::widest() const
{
    switch (kind) {
    case Kind::None: return {};
    // width copies of one fixed character.
    case Kind::Text: return QString(width, QChar(0x4e2d));
    case Kind::Whole: return QString(digits, QLatin1Char('9'));
    case Kind::Decimal: return QString(digits, QLatin1Char('9')) + QLatin1Char('.') + QString(scale, QLatin1Char('9'));
    }
    return {};
}

} // namespace frame
