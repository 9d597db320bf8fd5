#pragma once
// A file system that cannot rename without replacing, as NFS is: while one of
// these is on, renameat2 with RENAME_NOREPLACE fails with EINVAL, as NFS
// answers it, for the whole test program (it stands in for the C library's).
class RenameRefused {
public:
    explicit RenameRefused(bool on = true);
    ~RenameRefused();
    RenameRefused(const RenameRefused &) = delete;
    RenameRefused &operator=(const RenameRefused &) = delete;

    // How many renames were refused while this was on.
    int refused() const;
};
