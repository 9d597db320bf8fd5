/*
 * Tokenizes an XML part in place, moving m_pos through the caller's buffer. next() skips
 * declarations and comments and yields start tags, end tags and text runs; readTag() parses one
 * tag and keeps a stack of open qualified names, so a mismatched or missing end tag fails the
 * read. Every malformed construct goes through fail(), which pins the reader so that each later
 * next() returns false. Attributes stay one raw view and are scanned only when asked for. Element
 * text is taken raw when it is a single run and is otherwise collected token by token, and
 * decode() turns entities into text.
 */
#include "WorkbookXml.h"

#include <cstring>

namespace frame::workbookxml {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QByteArrayView localName(QByteArrayView qualified)
{
    for (qsizetype i = qualified.size() - 1; i >= 0; --i)
        if (qualified.data()[i] == ':')
            return QByteArrayView(qualified.data() + i + 1, qualified.size() - i - 1);
    return qualified;
}

qsizetype find(QByteArrayView data, char c, qsizetype from)
{
    if (from >= data.size())
        return -1;
    const void *hit = std::memchr(data.data() + from, c, size_t(data.size() - from));
    return hit ? static_cast<const char *>(hit) - data.data() : -1;
}

void appendUtf8(QByteArray &out, char32_t cp)
{
    // Encodes one code point as one to four UTF-8 bytes; U+4E2D becomes E4 B8 AD.
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// The character an entity body ("amp", "#x4E2D", "#20013") stands for; 0 when unknown.
char32_t entityValue(QByteArrayView body)
{
    if (body == "lt") return U'<';
    if (body == "gt") return U'>';
    if (body == "amp") return U'&';
    if (body == "quot") return U'"';
    if (body == "apos") return U'\'';
    if (body.size() < 2 || body.front() != '#')
        return 0;
    const bool hex = body.at(1) == 'x';
    const QByteArrayView digits = body.sliced(hex ? 2 : 1);
    // Eight digits at most keep cp from overflowing char32_t before the range check. Only a
    // lowercase x marks hex, and "#20013" and "#x4E2D" both give U+4E2D.
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    char32_t cp = 0;
    for (const char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return 0;
        cp = cp * (hex ? 16 : 10) + char32_t(d);
    }
    // Code points beyond Unicode and surrogate halves are refused, and so is #0, since 0 is the
    // unknown result.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return cp;
}

} // namespace

WorkbookXml::WorkbookXml(QByteArrayView data) : m_data(data)
{
    // A UTF-8 byte order mark is stepped over, so the first token starts at the declaration or the
    // root.
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

bool WorkbookXml::fail()
{
    m_failed = true;
    m_token = Token::Done;
    return false;
}

bool WorkbookXml::skipPast(QByteArrayView end)
{
    const qsizetype at = m_data.indexOf(end, m_pos);
    if (at < 0)
        return fail();
    m_pos = at + end.size();
    return true;
}

bool WorkbookXml::next()
{
    if (m_failed)
        return false;
    // An empty element's end is delivered here with m_name still set from its start tag, so
    // isEnd() matches it; nothing was pushed on m_open for such an element.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_token = Token::End;
        return true;
    }
    for (;;) {
        if (m_pos >= m_data.size()) {
            // Data that ends while elements are still open is a truncated part, and it fails
            // rather than ending quietly.
            if (!m_open.empty())
                return fail();
            m_token = Token::Done;
            return false;
        }
        if (m_data.data()[m_pos] != '<') {
            // A text run reaches to the next '<' or the end of the data and stays raw; entities
            // are decoded only by elementText() or decode().
            const qsizetype lt = find(m_data, '<', m_pos);
            const qsizetype end = lt < 0 ? m_data.size() : lt;
            m_text = m_data.sliced(m_pos, end - m_pos);
            m_textIsCdata = false;
            m_pos = end;
            m_token = Token::Text;
            return true;
        }
        const char *rest = m_data.data() + m_pos;
        const qsizetype left = m_data.size() - m_pos;
        const char second = left > 1 ? rest[1] : '\0';
        if (second == '?') {
            if (!skipPast("?>"))
                return false;
        } else if (second != '!') {
            return readTag();
        } else if (left >= 4 && std::memcmp(rest, "<!--", 4) == 0) {
            if (!skipPast("-->"))
                return false;
        } else if (left >= 9 && std::memcmp(rest, "<![CDATA[", 9) == 0) {
            const qsizetype end = m_data.indexOf("]]>", m_pos + 9);
            if (end < 0)
                return fail();
            m_text = m_data.sliced(m_pos + 9, end - m_pos - 9);
            m_textIsCdata = true;
            m_pos = end + 3;
            m_token = Token::Text;
            return true;
        } else {
            return fail(); // document type declarations and their entities
        }
    }
}

bool WorkbookXml::readTag()
{
    const char *d = m_data.data();
    const qsizetype size = m_data.size();
    const bool closing = size > m_pos + 1 && d[m_pos + 1] == '/';
    const qsizetype nameStart = m_pos + (closing ? 2 : 1);
    qsizetype i = nameStart;
    while (i < size && !isSpace(d[i]) && d[i] != '>' && d[i] != '/')
        ++i;
    const QByteArrayView qualified(d + nameStart, i - nameStart);
    if (qualified.isEmpty())
        return fail();
    // The tag ends at the first '>' outside a quoted attribute value.
    qsizetype gt = i;
    for (; gt < size; ++gt) {
        const char c = d[gt];
        // A '>' inside a quoted value, as in v="a>b", does not end the tag, and an unclosed quote
        // fails.
        if (c == '"' || c == '\'') {
            gt = find(m_data, c, gt + 1);
            if (gt < 0)
                return fail();
        } else if (c == '>') {
            break;
        }
    }
    if (gt >= size)
        return fail();
    m_name = localName(qualified);
    m_pos = gt + 1;
    if (closing) {
        // An end tag must match the innermost open name, prefix included: <x:row> closes only with
        // </x:row>.
        if (m_open.empty() || !same(m_open.back(), qualified))
            return fail();
        m_open.pop_back();
        m_token = Token::End;
        return true;
    }
    // For <c r="A1"/>, the attributes view is ' r="A1"' without the slash, and the end is owed
    // through m_pendingEnd instead of the stack.
    const bool empty = d[gt - 1] == '/';
    m_attributes = QByteArrayView(d + i, (empty ? gt - 1 : gt) - i);
    if (empty)
        m_pendingEnd = true;
    else
        m_open.push_back(qualified);
    m_token = Token::Start;
    return true;
}

QByteArrayView WorkbookXml::attribute(QByteArrayView wanted) const
{
    const QByteArrayView a = m_attributes;
    qsizetype i = 0;
    while (i < a.size()) {
        while (i < a.size() && isSpace(a.at(i)))
            ++i;
        const qsizetype nameStart = i;
        while (i < a.size() && a.at(i) != '=' && !isSpace(a.at(i)))
            ++i;
        const QByteArrayView qualified = a.sliced(nameStart, i - nameStart);
        while (i < a.size() && isSpace(a.at(i)))
            ++i;
        // An attribute lacking '=' or a quoted value stops the scan with a null view, so
        // attributes after it are never examined.
        if (i >= a.size() || a.at(i) != '=')
            return {};
        ++i;
        while (i < a.size() && isSpace(a.at(i)))
            ++i;
        if (i >= a.size() || (a.at(i) != '"' && a.at(i) != '\''))
            return {};
        const qsizetype end = find(a, a.at(i), i + 1);
        if (end < 0)
            return {};
        // Prefixes are dropped before comparing, so r:id matches "id"; the returned view excludes
        // the quotes.
        if (same(localName(qualified), wanted))
            return a.sliced(i + 1, end - i - 1);
        i = end + 1;
    }
    return {};
}

QString WorkbookXml::attributeText(QByteArrayView wanted) const
{
    bool ok = true;
    // A malformed entity here gives the empty text that decode() returns, and the reader is not
    // put into failure.
    return decode(attribute(wanted), &ok);
}

QByteArrayView WorkbookXml::rawElementText()
{
    if (m_token != Token::Start)
        return {};
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_token = Token::End;
        // An empty element yields an empty but non-null view, which elementText() tells apart from
        // the null view that means mixed content.
        return m_data.sliced(m_pos, 0);
    }
    const qsizetype lt = find(m_data, '<', m_pos);
    // Only text followed directly by a closing tag counts; a child element or comment leaves m_pos
    // untouched and returns null.
    if (lt < 0 || lt + 1 >= m_data.size() || m_data.at(lt + 1) != '/')
        return {};
    const QByteArrayView text = m_data.sliced(m_pos, lt - m_pos);
    m_pos = lt;
    // readTag() checks the end tag against the open element and moves the reader onto it; a
    // mismatch fails the reader.
    if (!readTag())
        return {};
    return text;
}

QString WorkbookXml::elementText()
{
    if (m_token != Token::Start)
        return {};
    bool ok = true;
    const QByteArrayView raw = rawElementText();
    if (!raw.isNull()) {
        QString text = decode(raw, &ok);
        if (!ok)
            fail();
        return text;
    }
    if (m_failed)
        return {};
    QString text;
    // Depth counts from the start tag already read. Text of nested elements is concatenated, and
    // the walk stops on the matching end tag.
    int depth = 1;
    while (next()) {
        if (m_token == Token::Start) {
            ++depth;
        } else if (m_token == Token::End) {
            if (--depth == 0)
                break;
        } else if (m_textIsCdata) {
            text += QString::fromUtf8(m_text);
        } else {
            text += decode(m_text, &ok);
            if (!ok) {
                fail();
                break;
            }
        }
    }
    return text;
}

void WorkbookXml::skipElement()
{
    if (m_token != Token::Start)
        return;
    int depth = 1;
    while (next()) {
        if (m_token == Token::Start)
            ++depth;
        else if (m_token == Token::End && --depth == 0)
            return;
    }
}

QString WorkbookXml::decode(QByteArrayView raw, bool *ok)
{
    // Text without '&' or CR converts straight from UTF-8.
    if (find(raw, '&', 0) < 0 && find(raw, '\r', 0) < 0)
        return QString::fromUtf8(raw);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '\r') {
            out.append('\n');
            if (i + 1 < raw.size() && raw.at(i + 1) == '\n')
                ++i;
        } else if (c == '&') {
            const qsizetype semi = find(raw, ';', i + 1);
            // An entity needs its ';' within 12 bytes of the '&', so its body is at most 11 bytes.
            // A longer, unknown or unterminated entity fails the whole text with an empty result.
            const char32_t cp = semi < 0 || semi - i > 12 ? 0 : entityValue(raw.sliced(i + 1, semi - i - 1));
            if (!cp) {
                *ok = false;
                return {};
            }
            appendUtf8(out, cp);
            i = semi;
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace frame::workbookxml
