#include "base/fs/LivenessLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs/LockFilesPosix.h"

namespace base::fs {

namespace {

// Locks `fd`, without waiting unless `wait`: 0 when locked, else the error.
int lockNow(int fd, bool wait = false) {
    while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace

std::unique_ptr<LivenessLock> LivenessLock::acquire(const std::filesystem::path& file, Contended contended,
                                                    const std::filesystem::path& served) {
    const auto creation = posix::creationLike(served);
    // A remover that found the file unheld may unlink it just before the lock is taken: the lock then holds a file
    // that no path names any more, and the file is made again, as often as that happens (each time, a remover has
    // taken the file away).
    for (;;) {
        const int fd = posix::openLockFile(file, creation);
        if (fd < 0) return nullptr;
        if (lockNow(fd, contended == Contended::Wait) != 0) {
            ::close(fd);
            return nullptr;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(file.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            return std::unique_ptr<LivenessLock>(new LivenessLock(fd));
        }
        ::close(fd);
    }
}

bool LivenessLock::held(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno != ENOENT;
    const int error = lockNow(fd);
    ::close(fd);  // closing lets a lock taken here go
    return error != 0;
}

bool LivenessLock::removeIfUnheld(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Unlinked while locked here: a holder that locks it meanwhile sees that its path is gone.
    const bool removed = lockNow(fd) == 0 && ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

LivenessLock::~LivenessLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace base::fs
