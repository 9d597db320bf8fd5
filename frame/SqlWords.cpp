/*
 * Scans SQL text with a cursor, m_at: next() skips blanks and comments, then chooses the word's
 * kind from its first character and hands quotes, escape strings and comments to helpers that move
 * the cursor past their closing mark. A helper that runs out of text sets m_open, and readSqlWords
 * then returns nothing. The ASCII-only case folds at the end match how both engines fold key
 * words.
 */
#include "SqlWords.h"

namespace frame {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isHexDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

} // namespace

bool SqlWord::is(const char *keyword) const
{
    return kind == Bare && asciiUpper(text) == QLatin1String(keyword);
}

bool isSqlBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Any code unit from 0x80 up starts a name, so non-ASCII letters, a no-break space and surrogate
// halves all count as name characters.
bool SqlWords::startsName(QChar c) const { return isAsciiLetter(c) || c == u'_' || c.unicode() >= 0x80; }

bool SqlWords::continuesName(QChar c) const { return startsName(c) || isAsciiDigit(c) || c == u'$'; }

// With doubledCloses, only a close not followed by another ends the word: with close '"', the rest
// a""b" gives a"b. SQLite's [..] passes false, so the first ']' ends it. Running off the end
// leaves the cursor at the end and marks the text open.
QString SqlWords::quoted(QChar close, bool doubledCloses)
{
    QString out;
    while (m_at < m_sql.size()) {
        const QChar c = m_sql[m_at++];
        if (c != close) {
            out += c;
            continue;
        }
        if (!doubledCloses || m_at >= m_sql.size() || m_sql[m_at] != close)
            return out;
        out += close; // a doubled quote stands for itself
        ++m_at;
    }
    m_open = true;
    return out;
}

QString SqlWords::escapedText()
{
    // E'..': a backslash takes the next character as it is, a quote may also be doubled.
    const qsizetype from = m_at;
    // A backslash skips the next character whatever it is, so \' does not end the text; the result
    // is the raw slice. A trailing backslash steps the cursor past the end, which the reset after
    // the loop brings back.
    while (m_at < m_sql.size()) {
        const QChar c = m_sql[m_at++];
        if (c == u'\\') {
            ++m_at;
        } else if (c == u'\'') {
            if (m_at < m_sql.size() && m_sql[m_at] == u'\'') {
                ++m_at;
                continue;
            }
            return m_sql.sliced(from, m_at - 1 - from).toString();
        }
    }
    m_open = true;
    m_at = m_sql.size();
    return m_sql.sliced(from).toString();
}

void SqlWords::skipComment()
{
    // At "/*". SQLite ends the comment at the first "*/"; PostgreSQL nests them.
    int depth = 0;
    while (m_at < m_sql.size()) {
        const QStringView rest = m_sql.sliced(m_at);
        if (rest.startsWith(u"/*") && (depth == 0 || m_engine == Engine::Postgres)) {
            ++depth;
            m_at += 2;
        } else if (rest.startsWith(u"*/")) {
            m_at += 2;
            if (--depth == 0)
                return;
        } else {
            ++m_at;
        }
    }
    m_open = true;
}

std::optional<SqlWord> SqlWords::next()
{
    const qsizetype size = m_sql.size();
    while (m_at < size) {
        const QStringView rest = m_sql.sliced(m_at);
        if (isSqlBlank(rest[0])) {
            ++m_at;
        } else if (rest.startsWith(u"--")) {
            // A line comment runs to the newline; without one it takes the rest of the text and
            // does not count as open.
            const qsizetype end = m_sql.indexOf(u'\n', m_at);
            m_at = end < 0 ? size : end + 1;
        } else if (rest.startsWith(u"/*")) {
            skipComment();
        } else {
            break;
        }
    }
    if (m_at >= size)
        return std::nullopt;

    SqlWord w;
    w.start = m_at;
    const QChar c = m_sql[m_at];
    const QChar after = m_at + 1 < size ? m_sql[m_at + 1] : QChar();
    const bool sqlite = m_engine == Engine::Sqlite;
    if (c == u'\'') {
        ++m_at;
        w.kind = SqlWord::Text;
        // On PostgreSQL with standard strings off, a plain '..' reads backslash escapes as E'..'
        // does.
        w.escapes = !sqlite && !m_standardStrings;
        w.text = w.escapes ? escapedText() : quoted(u'\'', true);
    } else if (c == u'"' || (sqlite && c == u'`')) {
        ++m_at;
        w.kind = SqlWord::Quoted;
        w.text = quoted(c, true);
    } else if (sqlite && c == u'[') {
        ++m_at;
        w.kind = SqlWord::Quoted;
        w.text = quoted(u']', false);
    } else if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(after))) {
        w.kind = SqlWord::Number;
        qsizetype j = m_at;
        // 0x starts hex only when a hex digit follows; otherwise the 0 is a number and x begins
        // the next word.
        if (c == u'0' && (after == u'x' || after == u'X') && j + 2 < size && isHexDigit(m_sql[j + 2])) {
            j += 2;
            while (j < size && isHexDigit(m_sql[j]))
                ++j;
        } else {
            while (j < size && isAsciiDigit(m_sql[j]))
                ++j;
            if (j < size && m_sql[j] == u'.') {
                ++j;
                while (j < size && isAsciiDigit(m_sql[j]))
                    ++j;
            }
            // The exponent is taken only when digits follow its optional sign, so in 1e or 1e+ the
            // e is left for the next word.
            if (j < size && (m_sql[j] == u'e' || m_sql[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < size && (m_sql[k] == u'+' || m_sql[k] == u'-'))
                    ++k;
                if (k < size && isAsciiDigit(m_sql[k])) {
                    while (k < size && isAsciiDigit(m_sql[k]))
                        ++k;
                    j = k;
                }
            }
        }
        w.text = m_sql.sliced(m_at, j - m_at).toString();
        m_at = j;
    } else if (!sqlite && c == u'$' && !isAsciiDigit(after)) {
        // A dollar-quoted body: $tag$ ... $tag$, the tag a name without "$" (or none).
        qsizetype j = m_at + 1;
        // The tag stops at a "$" though names may contain one; without a closing "$" right after,
        // the "$" is a one-character sign. A body with no matching tag takes the rest of the text
        // and marks it open.
        if (j < size && startsName(m_sql[j]))
            while (j < size && continuesName(m_sql[j]) && m_sql[j] != u'$')
                ++j;
        if (j < size && m_sql[j] == u'$') {
            const QStringView tag = m_sql.sliced(m_at, j + 1 - m_at);
            const qsizetype end = m_sql.indexOf(tag, j + 1);
            w.kind = SqlWord::Text;
            if (end < 0) {
                m_open = true;
                w.text = m_sql.sliced(j + 1).toString();
                m_at = size;
            } else {
                w.text = m_sql.sliced(j + 1, end - j - 1).toString();
                m_at = end + tag.size();
            }
        } else {
            w.text = c;
            ++m_at;
        }
    } else if (startsName(c)) {
        qsizetype j = m_at;
        while (j < size && continuesName(m_sql[j]))
            ++j;
        // Only a lone e or E right before a quote opens an escape string; a longer name such as
        // ne'x' stays a bare word.
        if (!sqlite && j == m_at + 1 && (c == u'e' || c == u'E') && j < size && m_sql[j] == u'\'') {
            m_at = j + 1;
            w.kind = SqlWord::Text;
            w.escapes = true;
            w.text = escapedText();
        } else {
            w.kind = SqlWord::Bare;
            w.text = m_sql.sliced(m_at, j - m_at).toString();
            m_at = j;
        }
    } else {
        w.text = c;
        ++m_at;
    }
    w.end = m_at;
    return w;
}

std::optional<QList<SqlWord>> readSqlWords(QStringView sql, Engine engine, bool standardStrings)
{
    SqlWords words(sql, engine);
    words.setStandardStrings(standardStrings);
    QList<SqlWord> out;
    while (std::optional<SqlWord> w = words.next())
        out << *w;
    // Every word is read before the check, so a text left open yields nothing even when its
    // earlier words are whole.
    if (words.leftOpen())
        return std::nullopt;
    return out;
}

QString asciiUpper(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

bool sameSqliteName(QStringView a, QStringView b) { return asciiUpper(a) == asciiUpper(b); }

} // namespace frame
