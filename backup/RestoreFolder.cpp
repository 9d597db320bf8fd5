#include "RestoreFolder.h"
#include "BackupError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace backup {

namespace {

const QString namePrefix = QStringLiteral(".dbkeeper-");
// A folder being made, not yet locked: no clean-up looks at these names.
const QString makingPrefix = QStringLiteral(".dbkeeper~");

int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

BackupError cannotMake(const QString &parent, const QString &why)
{
    return BackupError(QString("无法在文件夹 %1 中建立临时文件夹：%2").arg(QDir::toNativeSeparators(parent), why));
}

} // namespace

RestoreFolder::RestoreFolder(const QString &parent)
{
    QByteArray making = QFile::encodeName(QDir(parent).filePath(makingPrefix + "XXXXXX"));
    if (!::mkdtemp(making.data()))
        throw cannotMake(parent, QString::fromLocal8Bit(std::strerror(errno)));
    m_fd = openFolder(making);
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (m_fd >= 0)
            ::close(m_fd);
        ::rmdir(making.constData());
        throw cannotMake(parent, why);
    }
    const QString made = QFile::decodeName(making);
    m_path = QDir(parent).filePath(namePrefix + made.mid(made.size() - 6));
    if (::rename(making.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::rmdir(making.constData());
        ::close(m_fd);
        throw cannotMake(parent, why);
    }
}

RestoreFolder::~RestoreFolder()
{
    // Removed while still locked, so no clean-up takes it half-way.
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}

QString RestoreFolder::filePath(const QString &name) const { return QDir(m_path).filePath(name); }

void RestoreFolder::removeLeftovers(const QString &parent)
{
    const QFileInfoList found =
        QDir(parent).entryInfoList({namePrefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &leftover : found) {
        const int fd = openFolder(QFile::encodeName(leftover.absoluteFilePath()));
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(leftover.absoluteFilePath()).removeRecursively();
        ::close(fd);
    }
}

} // namespace backup
