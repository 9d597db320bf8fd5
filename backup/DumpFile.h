#pragma once
// A backup of a PostgreSQL database in pg_dump's custom format, read through
// pg_restore, which only turns the file into text (no server is reached):
// its list of contents and the text of its definitions, each within bounds,
// and its rows line by line. Which encoding the text is in is settled once,
// from the definitions, for everything read of the file.
#include "Progress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

class QProcess;

namespace backup {

// The most a file check reads of a dump's definitions (pg_restore's list of
// its contents, and the text of its definitions), in bytes. A backup of the
// suite, ranking tables of years of exams included, stays far below it; a
// larger part marks a damaged or forged file, refused before it is held whole.
inline constexpr qsizetype kDefinitionsLimit = qsizetype(8) * 1024 * 1024;

// The longest line of a dump's rows a restore takes, in bytes. The suite's
// largest rows, those with a photo, are far shorter; a longer line marks a
// damaged or forged file, which is refused before the line is held whole.
inline constexpr qsizetype kDumpLineLimit = qsizetype(64) * 1024 * 1024;

class DumpFile {
public:
    explicit DumpFile(const QString &file);

    ~DumpFile();
    DumpFile(const DumpFile &) = delete;
    DumpFile &operator=(const DumpFile &) = delete;

    QString file() const { return m_file; }

    // Starts reading the list of contents and the definitions, which
    // contents() and definitions() then take, so that pg_restore works while
    // the caller does something else (logs in to the server).
    void startReading();

    // pg_restore's list of the contents. Its words that are checked (kinds,
    // schemas) are ASCII in every encoding. Throws BackupError.
    QString contents(const Progress &progress);

    // The text of the definitions as pg_restore writes it, in the dump's
    // encoding, which this settles. Throws BackupError.
    QByteArray definitions(const Progress &progress);

    // As the definitions name it (the server's spelling); UTF8 when they name none.
    QByteArray encoding() const { return m_encoding; }

    // Hands each line of the text of the rows to `line`, without its line
    // break, telling `progress` how much of the file is read, and `read` the
    // same as a part of the file, from 0 to 1. Throws BackupError for a line
    // longer than kDumpLineLimit or a file pg_restore cannot read; what
    // `line` throws stops the reading.
    void readRows(const std::function<void(QByteArrayView line)> &line, const Progress &progress,
                  const std::function<void(double read)> &read = {}) const;

private:
    QString m_file;  // as the clerk chose it, for messages
    QString m_path;  // absolute
    QByteArray m_encoding = "UTF8";
    std::unique_ptr<QProcess> m_contents;    // started, not yet read
    std::unique_ptr<QProcess> m_definitions; // the same
};

} // namespace backup
