#pragma once

#include <cstdint>
#include <filesystem>

namespace base::fs {

// The creation time of a file as the file system reports it, in milliseconds since 1970-01-01 UTC; the last
// status change where the file system keeps no creation time. Throws std::filesystem::filesystem_error.
std::int64_t fileCreationTimeMs(const std::filesystem::path& path);

}  // namespace base::fs
