/*
 * Reads and writes settings in a file of "[section]" lines and "key=value" lines, matching section
 * and key names without regard to case. Every call reads the file again through loadLines, which
 * reads at most kMaxBytes + 1 bytes, decodes them as UTF-8 or else as GB18030, and splits them on
 * any line ending. A file that is too large or cannot be opened gives no lines, so reads fall back
 * to the caller's default. writeString edits that list of lines and saveLines writes the whole
 * list back through QSaveFile, with CRLF line ends.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace frame {

namespace {

bool isSectionLine(const QString &trimmed) { return trimmed.startsWith('[') && trimmed.contains(']'); }

// For "[ Main ] x", indexOf(']') is 7 and mid(1, 6) is " Main ", which trims to "Main"; any text
// after ']' is ignored.
QString sectionName(const QString &trimmed) { return trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed(); }

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Key of a "key=value" line, or a null string for other lines.
QString keyOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    // Blank lines, comment lines starting with ';' and section lines have no key, even when they
    // contain '='.
    if (trimmed.isEmpty() || trimmed.startsWith(';') || isSectionLine(trimmed))
        return {};
    // The key is everything before the first '=', so "Path = a=b" has the key "Path" and the value
    // "a=b".
    const int eq = line.indexOf('=');
    if (eq < 0)
        return {};
    return line.left(eq).trimmed();
}

} // namespace

QString decodeLegacyText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // A UTF-8 byte order mark is removed before either decoder sees the bytes.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // The whole buffer is decoded in one call, so any invalid UTF-8 sequence sets hasError and the
    // GB18030 decoder is tried next.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // isValid is false when the Qt build cannot decode GB18030; the UTF-8 fallback below then
    // applies.
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) {
        QString legacy = gbk.decode(data);
        if (!gbk.hasError())
            return legacy;
    }
    // Neither decoder accepted the bytes, so the UTF-8 text is returned with replacement
    // characters rather than an empty text.
    return QString::fromUtf8(data);
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

bool IniFile::tooLarge() const
{
    const QFileInfo info(m_path);
    // A missing file is never too large.
    return info.exists() && info.size() > kMaxBytes;
}

QString IniFile::error() const
{
    if (tooLarge())
        return QString("配置文件 %1 过大（超过 %2 KB），不是有效的配置文件，请检查或删除后重试。")
            .arg(QDir::toNativeSeparators(m_path))
            .arg(kMaxBytes >> 10);
    return {};
}

QStringList IniFile::loadLines() const
{
    QFile f(m_path);
    // An unopenable file yields the same empty list as an empty file, so every read returns its
    // default.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Read with a bound: the file may grow after a look at its size, or be no plain file at all.
    const QByteArray bytes = f.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return {};
    QString text = decodeLegacyText(bytes);
    // CRLF must be replaced before lone CR; in the other order each "\r\n" would become two line
    // ends and add a blank line.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text.split('\n');
}

bool IniFile::saveLines(const QStringList &lines) const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringList out = lines;
    // Trailing blank lines are dropped and exactly one CRLF is added, so repeated saves do not add
    // blank lines at the end.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    f.write(out.join("\r\n").toUtf8());
    f.write("\r\n");
    // Nothing replaces the old file until commit succeeds, so a failed write leaves it unchanged.
    return f.commit();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    bool inSection = false;
    for (const QString &line : loadLines()) {
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            // A later section of the same name is not read: the first one wins, as on Windows.
            if (inSection)
                break;
            inSection = sameName(sectionName(trimmed), section);
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(line);
        if (!k.isNull() && sameName(k, key)) {
            QString value = line.mid(line.indexOf('=') + 1).trimmed();
            // The profile functions drop one pair of enclosing quotes.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return defaultValue;
}

int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty text, which fails toInt and gives the default; the
    // conversion is base 10, so "0x10" also gives the default.
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (tooLarge())
        return false; // rewriting it from what was not read would lose its content
    QStringList lines = loadLines();
    int sectionStart = -1;
    // When the matching section is the last one, it runs to the end of the list.
    int sectionEnd = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (!isSectionLine(trimmed))
            continue;
        // The first section line after the match ends the section, including a later section with
        // the same name, which matches readString.
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (sameName(sectionName(trimmed), section))
            sectionStart = i;
    }
    const QString newLine = key + "=" + value;
    // When the section is absent, trailing blank lines are removed and the section is added at the
    // end with its one key.
    if (sectionStart < 0) {
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        lines << "[" + section + "]" << newLine;
        return saveLines(lines);
    }
    int lastContent = sectionStart;
    for (int i = sectionStart + 1; i < sectionEnd; ++i) {
        const QString k = keyOf(lines[i]);
        if (!k.isNull() && sameName(k, key)) {
            // The whole line is replaced by the key and value as the caller spelled them, so the
            // old spacing and key case are not kept.
            lines[i] = newLine;
            return saveLines(lines);
        }
        if (!lines[i].trimmed().isEmpty())
            lastContent = i;
    }
    lines.insert(lastContent + 1, newLine);
    return saveLines(lines);
}

} // namespace frame
