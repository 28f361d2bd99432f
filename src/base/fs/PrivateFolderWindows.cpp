#include <stdexcept>

#include "base/fs/PrivateFolder.h"
#include "base/fs/Utf8Path.h"

namespace base::fs {

// Windows: a folder made under the user's profile inherits its owner-only access list; there are no mode bits to
// take away, so an existing folder is checked for being a real folder only.
void ensurePrivateFolder(const std::filesystem::path& folder) {
    const std::string name = utf8FromPath(folder);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder))) {
        std::filesystem::create_directories(folder, error);
        if (error) throw std::runtime_error("Cannot create the folder " + name + ": " + error.message());
    }
    const auto status = std::filesystem::symlink_status(folder, error);
    if (error) throw std::runtime_error("Cannot read the folder " + name + ": " + error.message());
    if (!std::filesystem::is_directory(status)) {
        throw std::runtime_error("The path " + name + " is not a folder of its own");
    }
}

}  // namespace base::fs
