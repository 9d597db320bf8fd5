/*
 * Stages a new backup under a hidden temporary name in the target's own folder, renames it over
 * the target on commit and then syncs that folder. Separately, it tells a restore which database a
 * chosen file is a backup of from the file's first 16 bytes.
 */
#include "BackupFiles.h"
#include "BackupError.h"
#include "BackupNames.h"

#include <QFileInfo>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace backup {

namespace {

// Makes a finished rename survive a power cut.
void syncFolder(const QString &folder)
{
    // A failure to open or sync the folder is ignored, because the rename has already happened.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

StagedFile::StagedFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    if (info.isDir())
        throw BackupError("数据备份文件是一个文件夹：" + QDir::toNativeSeparators(target));
    // Using the same folder keeps the rename on one filesystem. For example, "/bak/edu.2005.DAT"
    // gives a name like "/bak/.edu-XXXXXX.tmp", with the Xs replaced to make it unique.
    m_temp.setFileTemplate(info.dir().filePath("." + dump_device_name(target) + "-XXXXXX.tmp"));
    if (!m_temp.open())
        throw BackupError(QString("无法在文件夹 %1 中建立数据备份文件：%2")
                              .arg(QDir::toNativeSeparators(info.absolutePath()), m_temp.errorString()));
    // The file is closed at once so another program can write to the path. It is still removed
    // when the object goes away unless commit succeeds.
    m_temp.close();
}

void StagedFile::commit()
{
    // rename() replaces the old file in one step; there is no moment without a backup.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_temp.fileName()).toStdString(),
                            QFile::encodeName(m_target).toStdString(), ec);
    if (ec)
        throw BackupError(QString("无法写入数据备份文件 %1：%2")
                              .arg(QDir::toNativeSeparators(m_target), QString::fromLocal8Bit(ec.message())));
    m_temp.setAutoRemove(false);
    syncFolder(QFileInfo(m_target).absolutePath());
}

BackupKind backupKind(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw BackupError::missingFile(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw BackupError(QString("无法读取数据备份文件 %1：%2").arg(QDir::toNativeSeparators(file), f.errorString()));
    // An empty or short file reads fewer than 16 bytes and counts as Other.
    const QByteArray start = f.read(16);
    if (start == QByteArray("SQLite format 3\0", 16))
        return BackupKind::Sqlite;
    return start.startsWith("PGDMP") ? BackupKind::Postgres : BackupKind::Other;
}

} // namespace backup
