#include <filesystem>
#include <fstream>

#include "base/fs/FileInput.h"

namespace base::fs {

std::unique_ptr<std::istream> openFileInput(const std::string& path) {
    auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (!stream->is_open()) return nullptr;
    return stream;
}

std::optional<std::uintmax_t> regularFileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

}  // namespace base::fs
