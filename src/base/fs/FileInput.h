#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace base::fs {

// The file at `path` opened for reading in binary, or null when it cannot be opened. On POSIX systems it is read
// through its descriptor: no stdio stream, whose opening and closing take the process-wide lock of the list of
// streams; reads larger than its buffer go straight into the caller's memory. A failed read sets the stream bad.
std::unique_ptr<std::istream> openFileInput(const std::string& path);

// The size of the regular file at `path` (a link counts as what it names); nothing for anything else, or when the
// path cannot be read.
std::optional<std::uintmax_t> regularFileSize(const std::string& path);

}  // namespace base::fs
