#pragma once
#include <QString>
#include <QTemporaryFile>

namespace backup {

// A new backup file written under a temporary name beside its place and moved
// there only by commit(): a backup of the same name stays until the new one is
// complete. Without commit() the temporary file is removed.
class StagedFile {
public:
    // Throws BackupError when no file can be made beside `target`.
    explicit StagedFile(const QString &target);

    // The empty file to write.
    QString path() const { return m_temp.fileName(); }
    // Puts the written file in the place of the target; throws BackupError.
    void commit();

private:
    QString m_target;
    QTemporaryFile m_temp;
};

// Which database a backup file chosen for a restore is of, as its first
// bytes say: the embedded SQLite file, a dump of a PostgreSQL server, or
// neither. Throws BackupError when it is missing or cannot be read.
enum class BackupKind { Sqlite, Postgres, Other };
BackupKind backupKind(const QString &file);

} // namespace backup
