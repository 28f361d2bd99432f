/*
 * Builds a name template in the temporary folder and lets mkstemps or mkdtemp fill in its six X
 * characters while creating the entry, so that choosing a name and taking it are one step. The
 * filled buffer then becomes the returned path. Failures go through cannotCreate, which reads
 * errno.
 */
#include "base/fs/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/fs/Utf8Path.h"

namespace base::fs {

namespace {

void checkNamePart(std::string_view part, std::string_view what) {
    // The length 3 is given because the literal holds a NUL, at which a view made without it would
    // end.
    if (part.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        throw std::invalid_argument("the " + std::string(what) + " of a temporary name holds a path separator or NUL");
    }
}

// The template "<folder>/<prefix>XXXXXX<suffix>" as a writable, NUL-terminated buffer.
std::vector<char> nameTemplate(std::string_view prefix, std::string_view suffix) {
    checkNamePart(prefix, "prefix");
    checkNamePart(suffix, "suffix");
    const std::string name = utf8FromPath(std::filesystem::temp_directory_path() /
                                          pathFromUtf8(std::string(prefix) + "XXXXXX" + std::string(suffix)));
    // The system call overwrites the X characters in place, so it needs a buffer of its own with a
    // closing NUL.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    return buffer;
}

[[noreturn]] void cannotCreate(std::string_view what, const std::vector<char>& name) {
    throw std::filesystem::filesystem_error("cannot create a temporary " + std::string(what), pathFromUtf8(name.data()),
                                            std::error_code(errno, std::generic_category()));
}

}  // namespace

std::filesystem::path createPrivateTempFile(std::string_view prefix, std::string_view suffix) {
    auto name = nameTemplate(prefix, suffix);
    // The suffix length tells mkstemps where the X characters end: 4 for ".txt".
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) cannotCreate("file", name);
    // Owner-only whatever the umask was.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        // close and unlink may change errno, and cannotCreate must report why fchmod failed.
        const int error = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = error;
        cannotCreate("file", name);
    }
    ::close(fd);
    return pathFromUtf8(name.data());
}

std::filesystem::path createPrivateTempFolder(std::string_view prefix) {
    auto name = nameTemplate(prefix, "");
    if (::mkdtemp(name.data()) == nullptr) cannotCreate("folder", name);
    return pathFromUtf8(name.data());
}

}  // namespace base::fs
