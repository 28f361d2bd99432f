/*
 * Opens and measures files through the standard library, turning the UTF-8 text into a path first.
 */
#include <filesystem>
#include <fstream>

#include "base/fs/FileInput.h"
#include "base/fs/Utf8Path.h"

namespace base::fs {

std::unique_ptr<std::istream> openFileInput(const std::string& path) {
    auto stream = std::make_unique<std::ifstream>(pathFromUtf8(path), std::ios::in | std::ios::binary);
    if (!stream->is_open()) return nullptr;
    return stream;
}

std::optional<std::uintmax_t> regularFileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(pathFromUtf8(path), error)) return std::nullopt;
    const auto size = std::filesystem::file_size(pathFromUtf8(path), error);
    // The file may vanish between the two calls, so the size can fail although the check before it
    // passed.
    if (error) return std::nullopt;
    return size;
}

}  // namespace base::fs
