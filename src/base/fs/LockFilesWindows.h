#pragma once

// The Windows calls that the lock files share (LivenessLock, RangeLockFile).

#include <windows.h>

#include <filesystem>

namespace base::fs::windows {

// Every other opener may read, write and remove the file: the lock, not the sharing, tells who holds it, and a
// folder that holds the file can still be removed.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The right to remove the file: DELETE of winnt.h, a macro that base/sys/WindowsMacros.h takes away.
constexpr DWORD REMOVE_ACCESS = 0x00010000;

inline HANDLE openFile(const std::filesystem::path& file, DWORD access, DWORD disposition) {
    return CreateFileW(file.c_str(), access, SHARE_ALL, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Opens the lock file for reading and writing, making it when missing. A file whose removal is pending cannot be
// opened until the remover's handle and those of the checks close, an instant; refused much longer, the file is
// taken for one that cannot be made (INVALID_HANDLE_VALUE).
inline HANDLE openLockFile(const std::filesystem::path& file) {
    for (int refused = 0;; ++refused) {
        const HANDLE handle = openFile(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED || refused >= 1000) return handle;
        Sleep(1);
    }
}

inline bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether `file`'s path still names the file open as `locked`, and no remover has marked it for removal.
inline bool stillNamed(HANDLE locked, const std::filesystem::path& file) {
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(locked, FileStandardInfo, &standard, sizeof standard) || standard.DeletePending) {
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

}  // namespace base::fs::windows
