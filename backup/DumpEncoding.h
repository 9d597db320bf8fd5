#pragma once
// A dump's text is in the encoding its session had when pg_dump wrote it
// (DbKeeper's own backups are UTF-8; the release before wrote in the
// client's, GBK under a Chinese login). The script says which in its
// "SET client_encoding = '...'" line; the restore reads it that way.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace backup {

// The encoding `line` names when it is "SET client_encoding = '<name>';", in
// the server's spelling; empty when it is another line.
QByteArray lineEncoding(const QString &line);

// The encoding a script's first lines name (lineEncoding); empty when none does.
QByteArray scriptEncoding(QByteArrayView script);

// Turns text of one of the server's client encodings into Unicode. Throws
// BackupError naming the file when the encoding is one it does not know or
// the bytes are not of it.
class DumpDecoder {
public:
    DumpDecoder(const QString &file, const QByteArray &serverEncoding);
    ~DumpDecoder();
    DumpDecoder(const DumpDecoder &) = delete;
    DumpDecoder &operator=(const DumpDecoder &) = delete;

    // One whole piece of text (a line, a script): no character is cut at its ends.
    QString decode(QByteArrayView bytes) const;

private:
    struct Converter;
    QString m_file;
    QByteArray m_encoding;
    std::unique_ptr<Converter> m_converter; // null for UTF-8
};

} // namespace backup
