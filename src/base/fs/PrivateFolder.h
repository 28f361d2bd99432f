#pragma once

#include <filesystem>

namespace base::fs {

// A folder that only its owner may use: created (with its missing parents) with mode 0700 when missing; an existing
// one must be a real folder (not a symbolic link) owned by this process's effective user, and loses any group and
// other permission bits. std::runtime_error naming the folder when it is not such a folder or cannot be made.
void ensurePrivateFolder(const std::filesystem::path& folder);

}  // namespace base::fs
