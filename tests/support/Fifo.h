#pragma once

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qev::test {

// Makes a FIFO at `path` (mode 0600); false when it cannot, and always on Windows, whose folders hold none.
inline bool makeFifo(const std::filesystem::path& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

}  // namespace qev::test
