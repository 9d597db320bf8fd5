#pragma once
// A dump's text is in the encoding its session had when pg_dump wrote it:
// DbKeeper's own backups are UTF-8, or the database's own bytes for a
// database that keeps them unchecked (SQL_ASCII); the release before wrote in
// the client's encoding (GBK, BIG5, EUC_JP ... under such a login). The
// script names it in its "SET client_encoding = '...'" line. The rows go to
// the server in that encoding and the server turns them into the database's;
// the definitions are turned into text the same way, by the server itself,
// so that a name, a default or a check reads as the rows do.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct pg_conn;

namespace backup {

// The encoding `line` names when it is "SET client_encoding = '<name>';", in
// the server's spelling; empty when it is another line.
QByteArray lineEncoding(QByteArrayView line);

// The encoding a script names, wherever its line stands; empty when none
// does. Throws BackupError naming `file` when two lines name different ones.
QByteArray scriptEncoding(const QString &file, QByteArrayView script);

class DumpCharset {
public:
    // Text of `encoding` (UTF-8 when empty), turned into Unicode by the
    // server of `converter` where it is neither UTF-8 nor unchecked bytes.
    // Kept as bytes whatever it names when `keepBytes` (the text goes into
    // a database that keeps its texts unchecked, where old clients wrote GBK
    // and every byte stays as it is).
    DumpCharset(const QString &file, const QByteArray &encoding, pg_conn *converter, bool keepBytes = false);

    // As the script names it.
    QByteArray encoding() const { return m_encoding; }
    // Bytes the server never checked (a dump of a SQL_ASCII database, or any
    // dump restored into one): kept byte for byte, never read as characters
    // of any encoding.
    bool keepsBytes() const { return m_keepBytes; }

    // Throws BackupError naming the file when the bytes are not of the
    // encoding, or the server does not know it.
    QString decode(QByteArrayView bytes) const;

    // What a session that reads and writes such text sends and receives: its
    // client encoding, and text in it. UTF-8 but for kept bytes, which go as
    // they came (decode's own mark of each byte that is no UTF-8 undone).
    QByteArray sessionEncoding() const { return keepsBytes() ? "SQL_ASCII" : "UTF8"; }
    QByteArray encode(const QString &text) const;
    QString decodeSession(QByteArrayView bytes) const;

private:
    QString m_file;
    QByteArray m_encoding;
    pg_conn *m_converter;
    bool m_keepBytes;
};

} // namespace backup
