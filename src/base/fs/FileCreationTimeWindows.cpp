/*
 * Reads the file's attributes by its path and turns the creation time among them into Unix
 * milliseconds.
 */
#include <windows.h>

#include <system_error>

#include "base/fs/FileCreationTime.h"

namespace base::fs {

// Windows keeps a file's creation time: milliseconds since 1970 from its 100-nanosecond ticks since 1601.
std::int64_t fileCreationTimeMs(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        throw std::filesystem::filesystem_error(
            "Cannot read file attributes", path,
            std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    }
    // The time comes in two 32-bit halves; the high one is widened before the shift, which would
    // otherwise lose it.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime;
    constexpr std::int64_t TICKS_TO_1970 = 116444736000000000LL;
    // A millisecond has 10000 ticks: 25000 ticks past 1970 give 2.
    return (ticks - TICKS_TO_1970) / 10000;
}

}  // namespace base::fs
