/*
 * Both conversions go through char8_t, the character type std::filesystem reads as UTF-8 on every
 * system; the casts leave the bytes unchanged.
 */
#include "base/fs/Utf8Path.h"

namespace base::fs {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace base::fs
