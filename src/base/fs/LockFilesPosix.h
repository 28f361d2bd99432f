#pragma once

// The POSIX calls that the lock files share (LivenessLock, RangeLockFile, the folders that hold them).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace base::fs::posix {

// How a lock file beside a served file is made, so that whoever may write the served file may take its locks: with
// the served file's permission bits, whatever the umask, and for its owner when made by root, as the database engine
// makes its journal files. Mode 0600 of this process without a served file or when it cannot be read.
struct Creation {
    mode_t mode = 0600;
    bool owned = false;  // whether `owner` and `group` are the served file's
    uid_t owner = 0;
    gid_t group = 0;
};

inline Creation creationLike(const std::filesystem::path& served) {
    struct stat info {};
    if (served.empty() || ::stat(served.c_str(), &info) != 0) return {};
    return {static_cast<mode_t>(info.st_mode & 0777), true, info.st_uid, info.st_gid};
}

// Gives what this process has just made the creation's mode and owner; a failure leaves it as made.
inline void applyCreation(int fd, const Creation& creation) {
    if (creation.owned && ::geteuid() == 0) (void)!::fchown(fd, creation.owner, creation.group);
    (void)!::fchmod(fd, creation.mode);
}

// Whether an opening of an existing file was refused for the access asked, not for want of the file: its mode, or a
// read-only file system.
inline bool refusedAccess(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Opens `file` for reading and writing, making it as `creation` tells when missing; an existing file keeps its mode.
// With `readOnly`, an existing file that may be read but not written is opened for reading only (a shared lock needs
// no more), and `*readOnly` tells whether it was. -1 when it cannot be opened or made.
inline int openLockFile(const std::filesystem::path& file, const Creation& creation, bool* readOnly = nullptr) {
    if (readOnly != nullptr) *readOnly = false;
    for (;;) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, creation.mode);
        if (fd >= 0) {
            applyCreation(fd, creation);
            return fd;
        }
        // A folder that cannot take a new file may still hold the file.
        const bool made = errno == EEXIST;
        if (!made && (readOnly == nullptr || !refusedAccess(errno))) return -1;
        fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && readOnly != nullptr && refusedAccess(errno)) {
            fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            *readOnly = fd >= 0;
        }
        // Removed between the two: made again, where it may be made.
        if (fd >= 0 || errno != ENOENT || !made) return fd;
    }
}

}  // namespace base::fs::posix
