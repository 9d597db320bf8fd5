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

std::function<void(const QString &)> &namedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void lockedHere(const QString &path)
{
    if (lockedHook())
        lockedHook()(path);
}

void namedHere(const QString &path)
{
    if (namedHook())
        namedHook()(path);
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

// Whether `path` still names the folder open as `fd`, itself and no link to it.
bool namesFolder(const QString &path, int fd)
{
    struct stat held {}, there {};
    return ::fstat(fd, &held) == 0 && ::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
           && held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

// Removes the folder at `path` locked as `fd`: what it holds, then its name,
// while that name still leads to this folder.
void removeLocked(const QString &path, int fd)
{
    emptyFolder(fd);
    if (namesFolder(path, fd))
        ::rmdir(QFile::encodeName(path).constData());
}

// Whether a file system cannot rename without replacing: NFS answers EINVAL,
// others ENOSYS or EOPNOTSUPP.
bool noReplaceUnsupported(int failure) { return failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP; }

// Where renaming cannot refuse to replace, the folder is made under its own
// name (mkdir never replaces) and locked afterwards. A clean-up may take it
// for a leftover in between: it is ours only while its name, once it is
// locked, still leads to it. The lock, or -1 with errno EEXIST when the name
// is taken or the folder was taken from it, to try another name.
int makeNamedThenLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0)
        return -1;
    namedHere(path);
    const int fd = openFolder(name);
    if (fd < 0) {
        // Gone, or something else in its place.
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)
            errno = EEXIST;
        return -1;
    }
    namedHere(path);
    if (::flock(fd, LOCK_EX) != 0) {
        const int failure = errno;
        if (namesFolder(path, fd))
            ::rmdir(name.constData());
        ::close(fd);
        errno = failure;
        return -1;
    }
    // Still the private folder made here, not one put in its place.
    struct stat held {};
    if (!namesFolder(path, fd) || ::fstat(fd, &held) != 0 || held.st_uid != ::geteuid() || (held.st_mode & 077) != 0) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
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
        int failure = errno;
        ::rmdir(making.constData());
        ::close(m_fd);
        if (noReplaceUnsupported(failure)) {
            m_fd = makeNamedThenLock(m_path);
            if (m_fd >= 0)
                return;
            failure = errno;
        }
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
void RestoreFolder::setNamedHook(std::function<void(const QString &)> hook) { namedHook() = std::move(hook); }

} // namespace backup
