/*
 * Reads a whole settings file into memory under a byte limit, or tells why it could not, with a
 * POSIX version built on file descriptors and a Windows version built on streams. Both check
 * status and size before they read, then count the bytes again while reading because the file can
 * grow in between. A failure sets the problem and leaves the text empty; an empty file gives both
 * empty.
 */
#include "base/config/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fstream>
#endif

namespace base::config {

namespace {

std::string tooLarge(std::uint64_t size, std::uint64_t maxBytes) {
    return "larger than " + describeSize(maxBytes) + " (" + std::to_string(size) + " bytes)";
}

}  // namespace

// Only exact multiples get a larger unit, so the number is never rounded: 4194304 gives "4 MiB",
// while 1536 stays "1536 bytes".
std::string describeSize(std::uint64_t bytes) {
    constexpr std::uint64_t kib = 1024, mib = kib * kib;
    if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    if (bytes >= kib && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

#ifndef _WIN32

SettingsFileText readSettingsFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
    SettingsFileText out;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, which is reported as an absent
        // file too.
        out.problem = errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
        return out;
    }
    if (!S_ISREG(info.st_mode)) {
        out.problem = "not a regular file";
        return out;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        out.problem = tooLarge(static_cast<std::uint64_t>(info.st_size), maxBytes);
        return out;
    }
    // Non-blocking, in case the name was changed to a pipe since the check above; checked again once open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        out.problem = std::strerror(errno);
        return out;
    }
    // Asks the descriptor, not the name, so the answer holds for the very file that is read below;
    // it also refreshes the size used for the reservation.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.problem = "not a regular file";
        return out;
    }
    out.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    std::uint64_t total = 0;
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal came before any byte was read, so the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.problem = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > maxBytes) {  // grown since it was checked
            out.problem = tooLarge(total, maxBytes);
            break;
        }
        out.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Drops what was read before a failure, so that a caller never takes part of a file for the
    // whole.
    if (!out.problem.empty()) out.text.clear();
    return out;
}

#else

SettingsFileText readSettingsFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
    SettingsFileText out;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        out.problem = "no such file";
        return out;
    }
    if (!std::filesystem::is_regular_file(status)) {
        out.problem = "not a regular file";
        return out;
    }
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    // When the size cannot be had, this check is passed over and the count in the loop enforces
    // the limit.
    if (!ec && size > maxBytes) {
        out.problem = tooLarge(size, maxBytes);
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.problem = "cannot be opened";
        return out;
    }
    char buffer[64 * 1024];
    // The last block is usually short: read() then reports failure although gcount() bytes
    // arrived, so the count keeps the loop going until a read brings nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (out.text.size() > maxBytes) {
            out.problem = tooLarge(out.text.size(), maxBytes);
            out.text.clear();
            return out;
        }
    }
    if (in.bad()) {
        out.problem = "read failure";
        out.text.clear();
    }
    return out;
}

#endif

}  // namespace base::config
