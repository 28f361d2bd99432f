#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace support {

// One #include line of a source file.
struct Include {
    std::filesystem::path file;  // relative to the scanned folder
    int line = 0;
    std::string target;  // as written between the quotes or angle brackets
    bool quoted = false;
};

// The src/ folder of this checkout, found from this helper's own source location.
std::filesystem::path sourceTree();

// The #include lines of every .h and .cpp file below `folder`, in file and line order.
std::vector<Include> includesBelow(const std::filesystem::path& folder);

// A header that only POSIX systems have (unistd.h, sys/..., pthread.h, ...) or the compiler's ABI header: code outside
// src/base reaches the system through base.
bool isPosixHeader(const std::string& target);

// One line "file:line <header>" per POSIX header included below `folder`; empty when there is none.
std::string posixIncludesBelow(const std::filesystem::path& folder);

}  // namespace support
