#include "base/fs/WritableFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/crypto/SecureRandom.h"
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

}  // namespace base::fs
