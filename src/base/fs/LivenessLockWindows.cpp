#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "base/fs/LivenessLock.h"
#include "base/fs/LockFilesWindows.h"

namespace base::fs {

namespace {

using namespace windows;

// Locks the whole file, without waiting unless `wait`: 0 when locked, else the error.
DWORD lockNow(HANDLE file, bool wait = false) {
    OVERLAPPED at{};
    const DWORD flags = wait ? LOCKFILE_EXCLUSIVE_LOCK : LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    if (LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &at)) return 0;
    return GetLastError();
}

}  // namespace

std::unique_ptr<LivenessLock> LivenessLock::acquire(const std::filesystem::path& file, Contended contended,
                                                    const std::filesystem::path&) {
    // A remover that found the file unheld may mark it for removal just before the lock is taken: the lock then
    // holds a file that no path will name, and the file is made again, as often as that happens (each time, a
    // remover has taken the file away). Made in the catalog's folder, the file inherits that folder's access list.
    for (;;) {
        const HANDLE handle = openLockFile(file);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        if (lockNow(handle, contended == Contended::Wait) != 0) {
            CloseHandle(handle);
            return nullptr;
        }
        if (stillNamed(handle, file)) {
            // The handle becomes a descriptor of the C runtime, which closes it with the lock.
            const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_NOINHERIT);
            if (fd < 0) {
                CloseHandle(handle);
                return nullptr;
            }
            return std::unique_ptr<LivenessLock>(new LivenessLock(fd));
        }
        CloseHandle(handle);
    }
}

bool LivenessLock::held(const std::filesystem::path& file) {
    const HANDLE handle = openFile(file, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return !missing(GetLastError());
    const DWORD error = lockNow(handle);
    CloseHandle(handle);  // closing lets a lock taken here go
    return error != 0;
}

bool LivenessLock::removeIfUnheld(const std::filesystem::path& file) {
    const HANDLE handle = openFile(file, GENERIC_READ | REMOVE_ACCESS, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // Marked for removal while locked here: a holder that locks it meanwhile sees that its removal is pending.
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    const bool removed =
        lockNow(handle) == 0 && SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(handle);
    return removed;
}

LivenessLock::~LivenessLock() {
    if (fd_ >= 0) ::_close(fd_);
}

}  // namespace base::fs
