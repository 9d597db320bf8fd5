#pragma once
#include <QString>

#include <functional>

namespace backup {

// The folder beside the database into which a restore of a SQLite backup
// copies the backup with its journal, locked for as long as the restore
// lasts and removed when it ends. It is made under a name the clean-up never
// takes and gets its own name only once it is locked, so a restore or a
// start of DbKeeper cleaning up at that moment cannot take it for the
// leftover of a restore that was killed (a folder of that name whose lock
// nobody holds). It never takes the place of a folder already there. Where
// the file system cannot rename without replacing (NFS), it is made under its
// own name and locked then; one a clean-up took meanwhile is given up for
// another.
class RestoreFolder {
public:
    // Throws BackupError when the folder cannot be made in `parent`.
    explicit RestoreFolder(const QString &parent);
    ~RestoreFolder();
    RestoreFolder(const RestoreFolder &) = delete;
    RestoreFolder &operator=(const RestoreFolder &) = delete;

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // Removes from `parent` the folders of restores that were killed (a copy
    // of a backup, with the operators' password hashes); a restore running
    // now keeps its own. Only what the locked folder itself holds goes, never
    // what a link in its place leads to.
    static void removeLeftovers(const QString &parent);

    // For tests: called with a folder's name once the folder is locked, before
    // a new folder takes that name or a leftover of that name is removed.
    static void setLockedHook(std::function<void(const QString &)> hook);
    // For tests: called with a folder's name where it is made under that
    // name and not yet locked (on a file system that cannot rename without
    // replacing): before it is opened, and again before it is locked.
    static void setNamedHook(std::function<void(const QString &)> hook);

private:
    QString m_path;
    int m_fd = -1; // holds the lock
};

} // namespace backup
