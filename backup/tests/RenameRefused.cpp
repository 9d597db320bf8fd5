/*
 * Stands in for renameat2 across the test program: while a RenameRefused is on, renames asking for
 * RENAME_NOREPLACE fail with EINVAL and are counted; every other rename goes to the kernel.
 */
#include "RenameRefused.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<bool> refusing{false};
std::atomic<int> refusedCount{0};
} // namespace

// Defined in the test program, it takes the place of the C library's.
extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned int flags) __THROW
{
    if (refusing && (flags & RENAME_NOREPLACE)) {
        ++refusedCount;
        errno = EINVAL;
        return -1;
    }
    // Goes straight to the system call, since this definition takes the place of the library's
    // renameat2.
    return int(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

RenameRefused::RenameRefused(bool on)
{
    // Cleared before switching on, so refused() counts from this object's start.
    refusedCount = 0;
    refusing = on;
}

RenameRefused::~RenameRefused() { refusing = false; }

int RenameRefused::refused() const { return refusedCount; }
