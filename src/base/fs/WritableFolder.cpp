/*
 * Tests a folder by creating a file in it, and makes folders whose permissions follow those of
 * another path, through POSIX calls.
 */
#include "base/fs/WritableFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/crypto/SecureRandom.h"
#include "base/fs/LockFilesPosix.h"
#include "base/fs/Utf8Path.h"

namespace base::fs {

bool canWriteInFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    const auto probe = folder / pathFromUtf8(".qev-write-check-" + crypto::randomAlphanumeric(12));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool makeFolderFor(const std::filesystem::path& folder, const std::filesystem::path& served) {
    auto creation = posix::creationLike(served);
    // Each read bit shifted right by two is the search bit of the same class: 0640 gains 0110 and
    // becomes 0750.
    creation.mode |= (creation.mode & 0444) >> 2;
    if (::mkdir(folder.c_str(), creation.mode) != 0) {
        std::error_code error;
        // A folder that was already there counts as success and keeps its permissions.
        return errno == EEXIST && std::filesystem::is_directory(folder, error);
    }
    // The umask may have cut mkdir's mode, so the permissions are applied again through a
    // descriptor.
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
        posix::applyCreation(fd, creation);
        ::close(fd);
    }
    return true;
}

}  // namespace base::fs
