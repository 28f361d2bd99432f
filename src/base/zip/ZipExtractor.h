#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading zip archives (libzip) and extracting them into a folder without ever writing outside it.
namespace base::zip {

// The archive cannot be opened, its directory read or the archive closed.
class ZipException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry cannot be written: an unsafe name, a symbolic link, a destination that exists or a read or write error.
class ZipEntryException : public ZipException {
public:
    using ZipException::ZipException;
};

struct ZipEntry {
    std::string name;
    bool directory = false;
    bool symlink = false;
    std::uint64_t size = 0;
    unsigned mode = 0644;  // permission bits of a Unix-made entry (0644 when the archive gives none)
};

// The relative path of an entry name: refused (ZipEntryException) when it is empty, absolute (a leading "/" or "\",
// a drive letter), holds a "..", "." or empty segment, a backslash or a NUL. A trailing "/" marks a folder.
std::filesystem::path checkedEntryPath(std::string_view name);

// The entries in central-directory order.
std::vector<ZipEntry> listEntries(const std::filesystem::path& archive);

// Writes every entry below `destination` (an existing folder), creating folders as entries need them. Each file is
// created new (never over an existing file or through an existing symbolic link); symbolic-link entries and unsafe
// names are refused before anything is written. Data is copied through an 8192-byte buffer.
void extractAll(const std::filesystem::path& archive, const std::filesystem::path& destination);

}  // namespace base::zip
