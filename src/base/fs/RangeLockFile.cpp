#include "base/fs/RangeLockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs/LockFilesPosix.h"

namespace base::fs {

namespace {

// Locks of the open file description, not of the process: a close of another descriptor of the file elsewhere in
// the process lets none of them go, and two openings in one process conflict as two processes do.
bool lock(int fd, short type, std::uint64_t at, std::uint64_t length, bool wait) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(at);
    range.l_len = static_cast<off_t>(length);
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool sameFile(int fd, const std::filesystem::path& file) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<RangeLockFile> RangeLockFile::open(const std::filesystem::path& file,
                                                   const std::filesystem::path& served) {
    const auto creation = posix::creationLike(served);
    // A remover holds the whole file only for the instant of its unlink: the mark of byte 0 waits for it, and a file
    // that no path names any more is made again.
    for (;;) {
        bool readOnly = false;
        const int fd = posix::openLockFile(file, creation, &readOnly);
        if (fd < 0) return nullptr;
        if (!lock(fd, F_RDLCK, 0, 1, true)) {
            ::close(fd);
            return nullptr;
        }
        if (sameFile(fd, file)) return std::unique_ptr<RangeLockFile>(new RangeLockFile(fd, readOnly));
        ::close(fd);
    }
}

RangeLockFile::Widening RangeLockFile::widenLike(const std::filesystem::path& file,
                                                 const std::filesystem::path& served) {
    struct stat named {};
    struct stat about {};
    if (served.empty() || ::lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        ::stat(served.c_str(), &about) != 0) {
        return {};
    }
    const auto has = static_cast<mode_t>(named.st_mode & 0777);
    const auto wanted = static_cast<mode_t>(about.st_mode & 0777);
    Widening widening{Widening::Outcome::Covering, has, wanted};
    if ((wanted & ~has) == 0) return widening;
    widening.outcome = Widening::Outcome::Refused;
    // Changed through an opening of the file itself, never through a link put in its place.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return widening;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::fchmod(fd, (opened.st_mode & 0777) | wanted) == 0) {
        widening.outcome = Widening::Outcome::Widened;
    }
    ::close(fd);
    return widening;
}

bool RangeLockFile::removeIfUnused(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // Unlinked while held whole here: an opener that marks it meanwhile sees that its path is gone.
    const bool removed = lock(fd, F_WRLCK, 0, 0, false) && sameFile(fd, file) && ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

RangeLockFile::~RangeLockFile() {
    ::close(static_cast<int>(handle_));
}

bool RangeLockFile::tryShared(std::uint64_t at) {
    return lock(static_cast<int>(handle_), F_RDLCK, at, 1, false);
}

bool RangeLockFile::tryExclusive(std::uint64_t at, std::uint64_t length) {
    // A write lock needs an opening for writing.
    return !readOnly_ && lock(static_cast<int>(handle_), F_WRLCK, at, length, false);
}

void RangeLockFile::unlock(std::uint64_t at, std::uint64_t length) {
    lock(static_cast<int>(handle_), F_UNLCK, at, length, false);
}

}  // namespace base::fs
