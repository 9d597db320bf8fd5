#include "DumpExpression.h"

#include "frame/Database.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace backup::dumptext {

namespace {

using frame::SqlWord;

bool isPlainNameChar(QChar c, bool first)
{
    return (c >= u'a' && c <= u'z') || c == u'_' || (!first && ((c >= u'0' && c <= u'9') || c == u'$'));
}

// The words types are written with; any other word ends a type.
const QSet<QString> &typeWords()
{
    static const QSet<QString> words{"character", "varying", "numeric",  "timestamp", "time",    "with",
                                     "without",   "zone",    "text",     "integer",   "bigint",  "smallint",
                                     "real",      "double",  "precision", "date",     "boolean", "bytea",
                                     "json",      "jsonb",   "uuid",     "interval",  "money",   "inet",
                                     "cidr",      "macaddr", "xml"};
    return words;
}

// The plain types of the server as pg_dump writes them, and their precision;
// the ones after them only a table of the console has.
const QRegularExpression &plainType()
{
    static const QRegularExpression type(
        R"(^(character varying|character|numeric|timestamp|time)(\(\d{1,4}(,\d{1,4})?\))?( with(out)? time zone)?$)"
        R"(|^(text|integer|bigint|smallint|real|double precision|date|boolean|bytea|json|jsonb|uuid|interval)$)");
    return type;
}
const QRegularExpression &consoleType()
{
    static const QRegularExpression type(R"(^(money|inet|cidr|macaddr|xml)$)");
    return type;
}

// Key words of expressions, written again in capitals.
const QSet<QString> &keyWords()
{
    static const QSet<QString> words{
        "AND",     "OR",       "NOT",      "IS",      "NULL",    "TRUE",         "FALSE",             "UNKNOWN",
        "IN",      "BETWEEN",  "SYMMETRIC", "ANY",    "ALL",     "SOME",         "ARRAY",             "CASE",
        "WHEN",    "THEN",     "ELSE",     "END",     "DISTINCT", "FROM",        "FOR",               "BOTH",
        "LEADING", "TRAILING", "PLACING",  "ISNULL",  "NOTNULL", "LIKE",         "ILIKE",             "ESCAPE",
        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP"};
    return words;
}

// Calls the grammar writes in capitals (no functions of their own name).
const QSet<QString> &specialCalls()
{
    static const QSet<QString> calls{"COALESCE", "NULLIF",    "GREATEST", "LEAST",  "TRIM",
                                     "EXTRACT",  "SUBSTRING", "POSITION", "OVERLAY"};
    return calls;
}

// Functions that compute a value from their arguments and do nothing else,
// none whose work a number or a column could make as large as it likes (no
// repeat, lpad, rpad, replace or power); written
// again as the server's own (pg_catalog), in quotes, so a key word among
// them stays a function.
const QSet<QString> &functions()
{
    static const QSet<QString> names{
        "length",   "char_length", "character_length", "octet_length", "bit_length", "lower",      "upper",
        "initcap",  "btrim",       "ltrim",            "rtrim",        "abs",
        "round",    "trunc",       "floor",            "ceil",         "ceiling",    "mod",        "sign",
        "sqrt",     "substr",           "substring",    "strpos",     "left",       "right",
        "reverse",  "concat",      "concat_ws",        "split_part",   "translate",
        "md5",      "starts_with", "date_part",        "date_trunc",   "now",        "to_char",    "array_length",
        "cardinality", "num_nulls", "num_nonnulls"};
    return names;
}

// The fields EXTRACT takes, right after "EXTRACT(".
const QSet<QString> &extractFields()
{
    static const QSet<QString> fields{"year",    "month",   "day",     "hour",        "minute",     "second",
                                      "millisecond", "microsecond", "dow", "doy",     "isodow",     "isoyear",
                                      "epoch",   "week",    "quarter", "decade",      "century",    "millennium",
                                      "julian",  "timezone", "timezone_hour", "timezone_minute"};
    return fields;
}

bool isNumber(const QString &text)
{
    static const QRegularExpression number(R"(^(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)");
    return number.match(text).hasMatch();
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= u'0' && u <= u'9' ? u - u'0'
                      : u >= u'a' && u <= u'f' ? u - u'a' + 10
                      : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                : base;
    return value < base ? value : -1;
}

bool isOperatorSign(const SqlWord &w)
{
    // No "^": a power's work grows with its exponent, not with its words.
    static const QString signs = QStringLiteral("+-*/%<>=~!@#&|");
    return w.kind == SqlWord::Sign && w.text.size() == 1 && signs.contains(w.text[0]);
}

} // namespace

bool numbersWithinBounds(QStringView text)
{
    // One pass, whatever the length: a forged text may be megabytes of digits.
    const auto digitAt = [&](qsizetype at, int base) { return at < text.size() ? digitValue(text[at], base) : -1; };
    for (qsizetype i = 0; i < text.size();) {
        int base = 10;
        if (text[i] == u'0' && i + 1 < text.size()) {
            const char16_t prefix = text[i + 1].toLower().unicode();
            const int other = prefix == u'x' ? 16 : prefix == u'o' ? 8 : prefix == u'b' ? 2 : 10;
            if (other != 10 && digitAt(i + 2, other) >= 0) {
                base = other;
                i += 2;
            }
        }
        if (digitAt(i, base) < 0 && !(text[i] == u'.' && digitAt(i + 1, 10) >= 0)) {
            ++i;
            continue;
        }
        // A number: its digits, a point among them and "_" between them, then its exponent.
        qsizetype digits = 0;
        bool point = false;
        for (; i < text.size(); ++i) {
            if (digitAt(i, base) >= 0)
                ++digits;
            else if (text[i] == u'.' && base == 10 && !point)
                point = true;
            else if (text[i] != u'_')
                break;
        }
        qsizetype exponent = 0;
        if (base == 10 && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
            qsizetype at = i + 1;
            if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
                ++at;
            if (digitAt(at, 10) >= 0) {
                for (i = at; i < text.size(); ++i) {
                    if (const int digit = digitAt(i, 10); digit >= 0)
                        exponent = std::min(exponent * 10 + digit, kNumberDigits + 1);
                    else if (text[i] != u'_')
                        break;
                }
            }
        }
        if (digits > kNumberDigits || exponent > kNumberDigits)
            return false;
    }
    return true;
}

QString nameOf(const SqlWord &w)
{
    if (w.kind == SqlWord::Quoted)
        return w.text.isEmpty() ? QString() : w.text;
    if (w.kind != SqlWord::Bare)
        return {};
    for (qsizetype i = 0; i < w.text.size(); ++i)
        if (!isPlainNameChar(w.text[i], i == 0))
            return {};
    return w.text;
}

QString quotedNames(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << frame::quoteName(n);
    return out.join(QStringLiteral(", "));
}

QString typeAt(const Words &words, qsizetype &i, bool *consoleOnly)
{
    const auto isTypeWord = [&](qsizetype at) {
        return at < words.size() && words[at].kind == SqlWord::Bare && typeWords().contains(words[at].text);
    };
    QStringList before, after;
    QString bracket;
    while (isTypeWord(i))
        before << words[i++].text;
    if (i < words.size() && words[i].isSign('(')) {
        bracket = QStringLiteral("(");
        for (++i; i < words.size() && !words[i].isSign(')'); ++i) {
            if (words[i].kind != SqlWord::Number && !words[i].isSign(','))
                return {};
            bracket += words[i].text;
        }
        if (i == words.size())
            return {};
        bracket += u')';
        ++i;
        while (isTypeWord(i))
            after << words[i++].text;
    }
    QString type = before.join(u' ') + bracket;
    if (!after.isEmpty())
        type += u' ' + after.join(u' ');
    bool console = consoleType().match(type).hasMatch();
    if (!console && !plainType().match(type).hasMatch())
        return {};
    for (; i + 1 < words.size() && words[i].isSign('[') && words[i + 1].isSign(']'); i += 2) {
        type += QStringLiteral("[]");
        console = true;
    }
    if (consoleOnly)
        *consoleOnly = console;
    return type;
}

std::optional<QString> textValue(QStringView text, const SqlWord &w)
{
    // An E'' string or a dollar-quoted body reads otherwise than a plain text.
    if (w.kind != SqlWord::Text || text[w.start] != u'\'')
        return std::nullopt;
    if (!w.escapes)
        return w.text;
    // Read with standard_conforming_strings off: what pg_dump writes then is a
    // doubled backslash or quote (a quote may also follow a backslash).
    QString value;
    for (qsizetype i = 0; i < w.text.size(); ++i) {
        const QChar c = w.text[i];
        if (c == u'\'' || c == u'\\') {
            const QChar next = i + 1 < w.text.size() ? w.text[i + 1] : QChar();
            if (next != u'\'' && (c == u'\'' || next != u'\\'))
                return std::nullopt;
            ++i;
            value += next;
        } else {
            value += c;
        }
    }
    return value;
}

QString textLiteral(const QString &value)
{
    // A backslash goes into an E'' string, which the server reads the same
    // whatever the session's standard_conforming_strings.
    QString quoted = QString(value).replace(u'\'', QStringLiteral("''"));
    if (!value.contains(u'\\'))
        return u'\'' + quoted + u'\'';
    return QStringLiteral("E'") + quoted.replace(u'\\', QStringLiteral("\\\\")) + u'\'';
}

QString rebuiltExpression(QStringView text, const Words &words, const QStringList &columns)
{
    QString out;
    QList<char> open; // the brackets not yet closed
    const SqlWord *previous = nullptr;
    bool afterCall = false;
    // One blank between words, none inside brackets, before a comma or a
    // cast, or after a function's name.
    const auto add = [&](const QString &piece, bool glued) {
        glued = glued || out.isEmpty() || out.endsWith(u'(') || out.endsWith(u'[') || piece == u")" || piece == u"]"
                || piece == u"," || piece == u"[" || piece.startsWith(QLatin1String("::")) || (piece == u"(" && afterCall);
        if (!glued)
            out += u' ';
        out += piece;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const SqlWord &w = words[i];
        const bool call = i + 1 < words.size() && words[i + 1].isSign('(');
        const bool named = w.kind == SqlWord::Bare || w.kind == SqlWord::Quoted;
        const QString upper = frame::asciiUpper(w.text);
        bool glued = false;
        QString piece;
        if (w.kind == SqlWord::Number) {
            if (!isNumber(w.text) || !numbersWithinBounds(w.text))
                return {};
            piece = w.text;
        } else if (w.kind == SqlWord::Text) {
            // The server reads a text as a number where one is wanted, and
            // an array's or a JSON value's numbers in it too.
            const std::optional<QString> value = textValue(text, w);
            if (!value || !numbersWithinBounds(*value))
                return {};
            piece = textLiteral(*value);
        } else if (w.kind == SqlWord::Bare && i >= 2 && words[i - 1].isSign('(') && words[i - 2].is("EXTRACT")
                   && extractFields().contains(frame::asciiLower(w.text))) {
            piece = frame::asciiLower(w.text);
        } else if (w.kind == SqlWord::Bare && call && specialCalls().contains(upper)) {
            piece = upper;
        } else if (w.kind == SqlWord::Bare && keyWords().contains(upper)) {
            piece = upper;
        } else if (named && call) {
            // Only a function of the list is called, and only the server's
            // own: a column's name before "(" would be read as a call too.
            const QString name = w.kind == SqlWord::Bare ? frame::asciiLower(w.text) : w.text;
            if (!functions().contains(name))
                return {};
            piece = QStringLiteral("pg_catalog.") + frame::quoteName(name);
        } else if (named) {
            const QString name = nameOf(w);
            if (name.isNull() || !columns.contains(name))
                return {};
            piece = frame::quoteName(name);
        } else if (w.isSign('(') || w.isSign('[')) {
            if (open.size() >= kExpressionDepth)
                return {};
            open << w.text[0].toLatin1();
            piece = w.text;
        } else if (w.isSign(')') || w.isSign(']')) {
            if (open.isEmpty() || open.takeLast() != (w.isSign(')') ? '(' : '['))
                return {};
            piece = w.text;
        } else if (w.isSign(',')) {
            piece = w.text;
        } else if (w.isSign(':')) {
            // A cast: "::" and a type.
            if (i + 1 >= words.size() || !words[i + 1].isSign(':') || words[i + 1].start != w.end)
                return {};
            qsizetype next = i + 2;
            const QString type = typeAt(words, next);
            if (type.isEmpty())
                return {};
            piece = QStringLiteral("::") + type;
            i = next - 1;
        } else if (isOperatorSign(w)) {
            piece = w.text;
            glued = previous && isOperatorSign(*previous) && previous->end == w.start;
        } else {
            return {};
        }
        add(piece, glued);
        afterCall = call && named && !keyWords().contains(upper);
        previous = &words[i];
    }
    return open.isEmpty() ? out : QString();
}

} // namespace backup::dumptext
