/*
 * Finds the encoding a plain dump script names and turns the script's bytes into Unicode for the
 * restore, and back into what a session sends. UTF-8 is decoded locally, and other encodings by a
 * SELECT of convert() on the given connection. Unchecked bytes (SQL_ASCII, or keepBytes) go
 * through a reversible mapping onto private-use characters, so encode after decode gives back the
 * same bytes.
 */
#include "DumpCharset.h"
#include "BackupError.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <libpq-fe.h>

namespace backup {

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// A byte that is no part of a UTF-8 character is marked by a character of
// the private use area of its own (U+F780 to U+F7FF); a character of that
// range written in UTF-8 is taken byte by byte, so each text of bytes has
// one text of characters and back.
constexpr char32_t markBase = 0xF700;
bool isMark(char32_t c) { return c >= markBase + 0x80 && c <= markBase + 0xFF; }

// The UTF-8 character at `at`, or 0 with `length` 0 when the bytes there are none.
char32_t utf8At(QByteArrayView bytes, qsizetype at, int &length)
{
    const uchar first = uchar(bytes[at]);
    // Lead bytes 0xC2 to 0xDF take two bytes, 0xE0 to 0xEF three and 0xF0 to 0xF4 four. Bytes 0x80
    // to 0xC1 get 0, and bytes from 0xF5 up, which fall into the three-byte branch, are refused on
    // the next line.
    length = first >= 0xF0 && first <= 0xF4 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
    if (first >= 0xF5 || length == 0 || at + length > bytes.size()) {
        length = 0;
        return 0;
    }
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes.
    char32_t c = first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const uchar next = uchar(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // Overlong forms, values past U+10FFFF and surrogates are not UTF-8 characters.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        length = 0;
        return 0;
    }
    return c;
}

QString keptBytes(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        int length = 0;
        const char32_t c = utf8At(bytes, i, length);
        // A real UTF-8 character inside the mark range is split into marks too, so bytesKept
        // cannot mistake it for a lone byte. For example, EF 9E B9 (U+F7B9) becomes U+F7EF U+F79E
        // U+F7B9, and each goes back to its own byte.
        if (length > 0 && !isMark(c)) {
            out += QString::fromUcs4(&c, 1);
            i += length;
        } else {
            // For example, a lone byte 0xB9 becomes U+F7B9.
            out += QChar(char16_t(markBase + b));
            ++i;
        }
    }
    return out;
}

QByteArray bytesKept(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (isMark(c))
            out += char(c - markBase);
        else
            out += QString::fromUcs4(&c, 1).toUtf8();
    }
    return out;
}

} // namespace

QByteArray lineEncoding(QByteArrayView line)
{
    static const QRegularExpression setting(R"(^SET client_encoding = '([A-Za-z0-9_]{1,32})';$)");
    // This cheap prefix test comes before the regular expression, which every line of a long
    // script would otherwise face.
    if (!line.startsWith("SET client_encoding"))
        return {};
    const QRegularExpressionMatch m = setting.match(QString::fromLatin1(line));
    return m.hasMatch() ? m.captured(1).toLatin1().toUpper() : QByteArray();
}

QByteArray scriptEncoding(const QString &file, QByteArrayView script)
{
    QByteArray named;
    for (qsizetype at = 0; at < script.size();) {
        qsizetype end = script.indexOf('\n', at);
        if (end < 0)
            end = script.size();
        // Every line is checked, including a last one with no newline after it. The same name
        // repeated is accepted.
        if (const QByteArray name = lineEncoding(script.sliced(at, end - at)); !name.isEmpty()) {
            if (!named.isEmpty() && named != name)
                throw BackupError::damaged(file, QString("其中先后写明了两种字符编码：%1 和 %2。")
                                                     .arg(QString::fromLatin1(named), QString::fromLatin1(name)));
            named = name;
        }
        at = end + 1;
    }
    return named;
}

// m_keepBytes is set from m_encoding, which is declared before it and so already holds the
// uppercased name.
DumpCharset::DumpCharset(const QString &file, const QByteArray &encoding, pg_conn *converter, bool keepBytes)
    : m_file(file), m_encoding(encoding.isEmpty() ? QByteArray("UTF8") : encoding.toUpper()), m_converter(converter),
      m_keepBytes(keepBytes || m_encoding == "SQL_ASCII")
{
}

QString DumpCharset::decode(QByteArrayView bytes) const
{
    // ASCII reads the same in the server's client encodings, so it needs no conversion and no
    // server round trip.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (keepsBytes())
        return keptBytes(bytes);
    const auto notOfIt = [&] {
        return BackupError::damaged(m_file, QString("其中有不是 %1 编码的文字。").arg(QString::fromLatin1(m_encoding)));
    };
    if (m_encoding == "UTF8") {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (utf8.hasError())
            throw notOfIt();
        return text;
    }
    // Read by the server's own conversion, the one that reads the rows.
    if (!m_converter)
        throw BackupError("数据恢复失败：无法使用数据库连接。");
    // The bytes go as a binary bytea parameter and the encoding name as text. The final argument
    // asks for a binary result, which is the raw UTF-8 bytes convert() returns.
    const char *values[] = {bytes.data(), m_encoding.constData()};
    const int lengths[] = {int(bytes.size()), 0};
    const int formats[] = {1, 0};
    PGresult *r = PQexecParams(m_converter, "SELECT pg_catalog.convert($1::pg_catalog.bytea, $2::pg_catalog.name, 'UTF8')",
                               2, nullptr, values, lengths, formats, 1);
    const struct Clear {
        PGresult *r;
        ~Clear() { PQclear(r); }
    } clear{r};
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8(QByteArrayView(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0)));
    }
    const QByteArray state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // 22021 and 22P05 are the server's invalid-byte-sequence and untranslatable-character states.
    // 22023 is its invalid-parameter state, here meaning an encoding name it does not know.
    if (state == "22021" || state == "22P05")
        throw notOfIt();
    if (state == "22023")
        throw BackupError::damaged(m_file, "无法识别的字符编码：" + QString::fromLatin1(m_encoding));
    throw BackupError("数据恢复失败：" + QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
}

QByteArray DumpCharset::encode(const QString &text) const { return keepsBytes() ? bytesKept(text) : text.toUtf8(); }

QString DumpCharset::decodeSession(QByteArrayView bytes) const
{
    return keepsBytes() ? keptBytes(bytes) : QString::fromUtf8(bytes);
}

} // namespace backup
