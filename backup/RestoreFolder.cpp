#include "RestoreFolder.h"
#include "BackupError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

const QString namePrefix = QStringLiteral(".dbkeeper-");
// A folder being made, not yet locked: no clean-up looks at these names.
const QString makingPrefix = QStringLiteral(".dbkeeper~");
// Names another folder already has before a new one gets its own.
constexpr int namesTried = 16;

std::function<void(const QString &)> &lockedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void lockedHere(const QString &path)
{
    if (lockedHook())
        lockedHook()(path);
}

int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

BackupError cannotMake(const QString &parent, const QString &why)
{
    return BackupError(QString("无法在文件夹 %1 中建立临时文件夹：%2").arg(QDir::toNativeSeparators(parent), why));
}

// Removes what the folder open as `fd` holds, each entry by its name in that
// folder: a link goes itself, and a folder in it is opened only when it is
// no link, so nothing outside is reached whatever is swapped in meanwhile.
void emptyFolder(int fd)
{
    const int listing = ::dup(fd);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || ::unlinkat(fd, name, 0) == 0)
            continue;
        const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            continue;
        emptyFolder(inner);
        ::close(inner);
        ::unlinkat(fd, name, AT_REMOVEDIR);
    }
    ::closedir(entries);
}

// Removes the folder at `path` locked as `fd`: what it holds, then its name,
// while that name still leads to this folder.
void removeLocked(const QString &path, int fd)
{
    emptyFolder(fd);
    const QFileInfo named(path);
    const int parent = ::open(QFile::encodeName(named.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const QByteArray name = QFile::encodeName(named.fileName());
    struct stat locked {}, there {};
    if (::fstat(fd, &locked) == 0 && ::fstatat(parent, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && locked.st_dev == there.st_dev && locked.st_ino == there.st_ino)
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    ::close(parent);
}

} // namespace

RestoreFolder::RestoreFolder(const QString &parent)
{
    for (int tried = 1;; ++tried) {
        QByteArray making = QFile::encodeName(QDir(parent).filePath(makingPrefix + "XXXXXX"));
        if (!::mkdtemp(making.data()))
            throw cannotMake(parent, lastError());
        m_fd = openFolder(making);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) {
            const QString why = lastError();
            if (m_fd >= 0)
                ::close(m_fd);
            ::rmdir(making.constData());
            throw cannotMake(parent, why);
        }
        const QString made = QFile::decodeName(making);
        m_path = QDir(parent).filePath(namePrefix + made.mid(made.size() - 6));
        lockedHere(m_path);
        // A plain rename would take the place of an empty folder of that name.
        if (::renameat2(AT_FDCWD, making.constData(), AT_FDCWD, QFile::encodeName(m_path).constData(),
                        RENAME_NOREPLACE) == 0)
            return;
        const int failure = errno;
        ::rmdir(making.constData());
        ::close(m_fd);
        if (failure != EEXIST || tried == namesTried)
            throw cannotMake(parent, QString::fromLocal8Bit(std::strerror(failure)));
    }
}

RestoreFolder::~RestoreFolder()
{
    // Removed while still locked, so no clean-up takes it half-way.
    removeLocked(m_path, m_fd);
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
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockedHere(leftover.absoluteFilePath());
            removeLocked(leftover.absoluteFilePath(), fd);
        }
        ::close(fd);
    }
}

void RestoreFolder::setLockedHook(std::function<void(const QString &)> hook) { lockedHook() = std::move(hook); }

} // namespace backup
