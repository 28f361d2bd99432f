#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "base/fs/LivenessLock.h"

namespace base::fs {

namespace {

// Every other opener may read, write and remove the file: the lock, not the sharing, tells who holds it, and a
// folder that holds the file can still be removed.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The right to remove the file: DELETE of winnt.h, a macro that base/sys/WindowsMacros.h takes away.
constexpr DWORD REMOVE_ACCESS = 0x00010000;

HANDLE openFile(const std::filesystem::path& file, DWORD access, DWORD disposition) {
    return CreateFileW(file.c_str(), access, SHARE_ALL, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Locks the whole file, without waiting unless `wait`: 0 when locked, else the error.
DWORD lockNow(HANDLE file, bool wait = false) {
    OVERLAPPED at{};
    const DWORD flags = wait ? LOCKFILE_EXCLUSIVE_LOCK : LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    if (LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &at)) return 0;
    return GetLastError();
}

// Whether `file`'s path still names the file open as `locked`, and no remover has marked it for removal.
bool stillNamed(HANDLE locked, const std::filesystem::path& file) {
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(locked, FileStandardInfo, &standard, sizeof standard) ||
        standard.DeletePending) {
        return false;
    }
    const HANDLE named = openFile(file, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION ours{};
    BY_HANDLE_FILE_INFORMATION theirs{};
    const bool same = GetFileInformationByHandle(locked, &ours) && GetFileInformationByHandle(named, &theirs) &&
                      ours.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
                      ours.nFileIndexHigh == theirs.nFileIndexHigh && ours.nFileIndexLow == theirs.nFileIndexLow;
    CloseHandle(named);
    return same;
}

}  // namespace

std::unique_ptr<LivenessLock> LivenessLock::acquire(const std::filesystem::path& file, Contended contended) {
    // A remover that found the file unheld may mark it for removal just before the lock is taken: the lock then
    // holds a file that no path will name, and the file is made again, as often as that happens (each time, a
    // remover has taken the file away). Made in the catalog's folder, the file inherits that folder's access list.
    // A file whose removal is pending cannot be opened until the remover's handle and those of the checks close, an
    // instant; refused much longer, the file is taken for one that cannot be made.
    int refused = 0;
    for (;;) {
        const HANDLE handle = openFile(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_ACCESS_DENIED && ++refused < 1000) {
                Sleep(1);
                continue;
            }
            return nullptr;
        }
        refused = 0;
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
