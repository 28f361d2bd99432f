/*
 * Locks the file with flock on a descriptor of its own; the file stays on disk afterwards.
 */
#include "base/fs/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace base::fs {

FileLock::FileLock(const std::filesystem::path& file) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_CLOEXEC keeps the
    // descriptor out of programs this process executes.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        throw std::filesystem::filesystem_error("Cannot open the lock file", file,
                                                std::error_code(errno, std::generic_category()));
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // Kept before the close, which may change errno. The close is needed here, as no
        // destructor runs after a throwing constructor.
        const int error = errno;
        ::close(fd_);
        throw std::filesystem::filesystem_error("Cannot lock", file, std::error_code(error, std::generic_category()));
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace base::fs
