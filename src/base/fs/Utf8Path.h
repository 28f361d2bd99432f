#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths and UTF-8 text: every place where text becomes a path or a path becomes text goes through these two, so a
// name beyond ASCII stays the same name on every system (a path's narrow form is the ANSI code page on Windows).
namespace base::fs {

// The path that the UTF-8 text names.
std::filesystem::path pathFromUtf8(std::string_view text);

// The UTF-8 text of a path (its native separators kept).
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace base::fs
