#pragma once

#include <filesystem>

namespace base::fs {

// Whether this process can create files in `folder`: a new file of a random name is created there exclusively and
// removed again, so that access lists, read-only drives and mounts count as the system applies them. False when
// the folder is missing or is no folder.
bool canWriteInFolder(const std::filesystem::path& folder);

}  // namespace base::fs
