/*
 * Asks statx for the time on Linux and std::filesystem elsewhere, and brings either to
 * milliseconds.
 */
#include "base/fs/FileCreationTime.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <system_error>

namespace base::fs {

std::int64_t fileCreationTimeMs(const std::filesystem::path& path) {
#ifdef __linux__
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &info) != 0) {
        throw std::filesystem::filesystem_error("Cannot read file attributes", path,
                                                std::error_code(errno, std::generic_category()));
    }
    // The returned mask tells which fields were filled in; without the creation bit, stx_btime
    // means nothing and the status change time is taken.
    const auto& time = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
    // The nanoseconds are cut to whole milliseconds: 5 s and 1999999 ns give 5001.
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
#else
    auto written = std::filesystem::last_write_time(path);
    // The file clock may count from another epoch, so the time moves to the system clock first.
    auto system = std::chrono::clock_cast<std::chrono::system_clock>(written);
    return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
#endif
}

}  // namespace base::fs
