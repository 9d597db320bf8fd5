#pragma once
#include <QString>
#include <QStringList>
#include <QList>

namespace frame {

// An ini file read the way the Windows profile functions read it: section and
// key names match without regard to case, the value is everything after the
// first "=", and a missing file or key yields the caller's default. Files are
// UTF-8; old files written in GBK are recognised and decoded as such.
// A file larger than any settings file (kMaxBytes) is not read and not
// rewritten: it reads as missing, and error() says why.
class IniFile {
public:
    static constexpr qint64 kMaxBytes = 1 << 20;

    explicit IniFile(QString path);

    QString path() const { return m_path; }
    bool exists() const;
    // Why the file cannot be used, or an empty text.
    QString error() const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInt(const QString &section, const QString &key, int defaultValue) const;

    // Writes (creating the file or section when needed) and saves at once, UTF-8.
    bool writeString(const QString &section, const QString &key, const QString &value);

private:
    QStringList loadLines() const;
    bool saveLines(const QStringList &lines) const;
    bool tooLarge() const;

    QString m_path;
};

// Decodes a file's bytes: UTF-8 when they are valid UTF-8, otherwise GBK.
QString decodeLegacyText(const QByteArray &bytes);

} // namespace frame
