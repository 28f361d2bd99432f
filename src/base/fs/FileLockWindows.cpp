/*
 * Opens the file through the C runtime, locks the handle beneath the descriptor, and lets both go
 * by closing the descriptor.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <system_error>

#include "base/fs/FileLock.h"
#include "base/sys/WindowsErrors.h"

namespace base::fs {

FileLock::FileLock(const std::filesystem::path& file) {
    fd_ = ::_wopen(file.c_str(), _O_RDWR | _O_CREAT | _O_NOINHERIT | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd_ < 0) {
        throw std::filesystem::filesystem_error("Cannot open the lock file", file,
                                                std::error_code(errno, std::generic_category()));
    }
    OVERLAPPED at{};
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits for the holder. The zeroed OVERLAPPED
    // starts the range at offset 0, and the largest length covers the whole file, even an empty
    // one.
    if (!LockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD,
                    &at)) {
        // Read before the close, which may replace it; the destructor will not run after the
        // throw.
        const DWORD error = GetLastError();
        ::_close(fd_);
        throw std::filesystem::filesystem_error("Cannot lock", file,
                                                std::error_code(static_cast<int>(error), std::system_category()));
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::_close(fd_);  // closing releases the lock
}

}  // namespace base::fs
