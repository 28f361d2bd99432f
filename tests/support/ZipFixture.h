#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace support {

// One entry of a zip fixture: a file (or a folder when the name ends in "/"), optionally with Unix mode bits
// (S_IFLNK | 0777 makes a symbolic-link entry whose content is the link target).
struct ZipFixtureEntry {
    std::string name;
    std::string content;
    std::optional<unsigned> unixMode;
};

// Writes a zip archive with libzip, entries in the given order.
void writeZip(const std::filesystem::path& archive, const std::vector<ZipFixtureEntry>& entries);

}  // namespace support
