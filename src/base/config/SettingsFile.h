#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace base::config {

// Settings files (configuration, properties, credentials) are small: a larger one is refused before it is read.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{4} << 20;

// The whole text of a settings file, or why it was not read.
struct SettingsFileText {
    std::string text;
    // Empty when the text was read; else phrased to follow the file's name and a colon: "no such file",
    // "not a regular file", "larger than 4 MiB (5000000 bytes)", "Permission denied".
    std::string problem;
};

// Reads a regular file of at most `maxBytes` bytes. Anything else (a folder, a device, a named pipe) is refused
// from its status alone, before it is opened, so that reading never blocks.
SettingsFileText readSettingsFile(const std::filesystem::path& file, std::uint64_t maxBytes = kMaxSettingsFileBytes);

// "4 MiB", "512 KiB" or "1000 bytes".
std::string describeSize(std::uint64_t bytes);

}  // namespace base::config
