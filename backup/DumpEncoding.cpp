/*
 * Turns dump text of a named server client encoding into Unicode with the C library's iconv, after
 * finding that name in the first 4 KB of a script. A DumpDecoder opens one iconv handle in its
 * constructor, resets it on every decode and closes it in its destructor. UTF8, SQL_ASCII and an
 * empty name leave it without a handle, and such text is decoded as UTF-8.
 */
#include "DumpEncoding.h"
#include "BackupError.h"

#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <iconv.h>

namespace backup {

namespace {

// The server's client encodings as the C library's converter names them.
// SQL_ASCII marks bytes the server never checked: read as UTF-8, as before.
QByteArray converterName(const QByteArray &server)
{
    static const QHash<QByteArray, QByteArray> names{
        {"UTF8", {}},           {"SQL_ASCII", {}},      {"GBK", "GBK"},           {"GB18030", "GB18030"},
        {"EUC_CN", "EUC-CN"},   {"BIG5", "BIG5"},       {"EUC_TW", "EUC-TW"},     {"SJIS", "CP932"},
        {"SHIFT_JIS_2004", "SHIFT_JISX0213"},           {"EUC_JP", "EUC-JP"},     {"EUC_JIS_2004", "EUC-JISX0213"},
        {"EUC_KR", "EUC-KR"},   {"UHC", "CP949"},       {"JOHAB", "JOHAB"},       {"KOI8R", "KOI8-R"},
        {"KOI8U", "KOI8-U"},    {"LATIN1", "ISO-8859-1"}, {"LATIN2", "ISO-8859-2"}, {"LATIN3", "ISO-8859-3"},
        {"LATIN4", "ISO-8859-4"}, {"LATIN5", "ISO-8859-9"}, {"LATIN6", "ISO-8859-10"}, {"LATIN7", "ISO-8859-13"},
        {"LATIN8", "ISO-8859-14"}, {"LATIN9", "ISO-8859-15"}, {"LATIN10", "ISO-8859-16"},
        {"ISO_8859_5", "ISO-8859-5"}, {"ISO_8859_6", "ISO-8859-6"}, {"ISO_8859_7", "ISO-8859-7"},
        {"ISO_8859_8", "ISO-8859-8"}, {"WIN866", "CP866"}, {"WIN874", "CP874"},     {"WIN1250", "CP1250"},
        {"WIN1251", "CP1251"},  {"WIN1252", "CP1252"},  {"WIN1253", "CP1253"},    {"WIN1254", "CP1254"},
        {"WIN1255", "CP1255"},  {"WIN1256", "CP1256"},  {"WIN1257", "CP1257"},    {"WIN1258", "CP1258"}};
    const auto found = names.constFind(server.toUpper());
    // An unknown name gives "?", which the constructor refuses without calling iconv_open.
    return found == names.constEnd() ? QByteArray("?") : *found;
}

} // namespace

QByteArray lineEncoding(const QString &line)
{
    static const QRegularExpression setting(R"(^SET client_encoding = '([A-Za-z0-9_]{1,32})';$)");
    const QRegularExpressionMatch m = setting.match(line);
    // The case is kept as written; converterName uppercases the name before its lookup.
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QByteArray scriptEncoding(QByteArrayView script)
{
    // pg_restore writes the setting among the first lines of its script,
    // whose words are ASCII in every encoding.
    const QString head = QString::fromLatin1(script.first(std::min<qsizetype>(script.size(), 4096)));
    const QStringList lines = head.split(u'\n');
    // The last piece may be a line cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (const QByteArray name = lineEncoding(lines[i]); !name.isEmpty())
            return name;
    return {};
}

struct DumpDecoder::Converter {
    iconv_t handle;
};

DumpDecoder::DumpDecoder(const QString &file, const QByteArray &serverEncoding)
    : m_file(file), m_encoding(serverEncoding)
{
    const QByteArray name = converterName(serverEncoding.isEmpty() ? QByteArray("UTF8") : serverEncoding);
    if (name.isEmpty())
        return;
    // iconv_open reports failure as (iconv_t)-1, the same value used here for an unknown name, so
    // both cases take the throw below.
    const iconv_t handle = name == "?" ? iconv_t(-1) : iconv_open("UTF-8", name.constData());
    if (handle == iconv_t(-1))
        throw BackupError::damaged(file, "无法识别的字符编码：" + QString::fromLatin1(serverEncoding));
    // The handle is held behind a pointer so the header needs no iconv type; whether it is present
    // is what decode tests.
    m_converter = std::make_unique<Converter>(Converter{handle});
}

DumpDecoder::~DumpDecoder()
{
    if (m_converter)
        iconv_close(m_converter->handle);
}

QString DumpDecoder::decode(QByteArrayView bytes) const
{
    if (!m_converter)
        return QString::fromUtf8(bytes);
    // Passing null input resets the conversion state, so a shift state left by an earlier call
    // does not carry into this text.
    iconv(m_converter->handle, nullptr, nullptr, nullptr, nullptr);
    // No character of these encodings takes more than four bytes of UTF-8 per byte.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *to = out.data();
    size_t outLeft = size_t(out.size());
    // Any failure counts as bytes not of the encoding, whether an invalid sequence or an
    // incomplete one at the end.
    if (iconv(m_converter->handle, &in, &inLeft, &to, &outLeft) == size_t(-1))
        throw BackupError::damaged(m_file, QString("其中有不是 %1 编码的文字。").arg(QString::fromLatin1(m_encoding)));
    // outLeft is the part of the buffer iconv did not fill; what comes before it is the UTF-8 that
    // was written.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

} // namespace backup
