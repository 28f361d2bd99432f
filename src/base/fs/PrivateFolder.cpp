/*
 * Makes the folder if nothing has its name, then checks whatever stands there, whether just made
 * or found. The checks run in both cases because another process may have made the entry in
 * between, which is why EEXIST is no error.
 */
#include "base/fs/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/fs/Utf8Path.h"

namespace base::fs {

void ensurePrivateFolder(const std::filesystem::path& folder) {
    const std::string name = utf8FromPath(folder);
    // symlink_status does not follow a link, so even a dangling one counts as present and is
    // turned down below as no folder.
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder))) {
        std::error_code ignored;
        if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ignored);
        if (::mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::runtime_error("Cannot create the folder " + name + ": " + std::strerror(errno));
        }
    }
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) {
        throw std::runtime_error("Cannot read the folder " + name + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode)) throw std::runtime_error("The path " + name + " is not a folder of its own");
    if (info.st_uid != ::geteuid()) throw std::runtime_error("The folder " + name + " belongs to another user");
    // Mode 0755 becomes 0700 and 0550 becomes 0500: the owner's bits stay as they were.
    if ((info.st_mode & 077) != 0 && ::chmod(name.c_str(), info.st_mode & 0700) != 0) {
        throw std::runtime_error("Cannot restrict the folder " + name + " to its owner: " + std::strerror(errno));
    }
}

}  // namespace base::fs
