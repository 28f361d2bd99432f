#include <windows.h>

#include "base/fs/LockFilesWindows.h"
#include "base/fs/RangeLockFile.h"

namespace base::fs {

namespace {

using namespace windows;

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Locks of the handle: two handles in one process conflict as two processes do.
bool lock(HANDLE file, DWORD flags, std::uint64_t at, std::uint64_t length) {
    OVERLAPPED range{};
    range.Offset = static_cast<DWORD>(at);
    range.OffsetHigh = static_cast<DWORD>(at >> 32);
    return LockFileEx(file, flags, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &range) != 0;
}

}  // namespace

std::unique_ptr<RangeLockFile> RangeLockFile::open(const std::filesystem::path& file, const std::filesystem::path&) {
    // A remover holds the whole file only for the instant of marking it for removal: the mark of byte 0 waits for
    // it, and a file whose removal is pending is made again.
    for (;;) {
        const HANDLE handle = openLockFile(file);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        if (!lock(handle, 0, 0, 1)) {
            CloseHandle(handle);
            return nullptr;
        }
        if (stillNamed(handle, file)) {
            return std::unique_ptr<RangeLockFile>(new RangeLockFile(reinterpret_cast<std::intptr_t>(handle)));
        }
        CloseHandle(handle);
    }
}

RangeLockFile::Widening RangeLockFile::widenLike(const std::filesystem::path&, const std::filesystem::path&) {
    // Access lists, not permission bits: the file takes its folder's when made, and keeps them.
    return {};
}

bool RangeLockFile::removeIfUnused(const std::filesystem::path& file) {
    const HANDLE handle = openFile(file, GENERIC_READ | GENERIC_WRITE | REMOVE_ACCESS, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // Marked for removal while held whole here: an opener that marks it meanwhile sees that its removal is pending.
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    const bool removed = lock(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, ~std::uint64_t{0}) &&
                         SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(handle);
    return removed;
}

RangeLockFile::~RangeLockFile() {
    CloseHandle(handleOf(handle_));
}

bool RangeLockFile::tryShared(std::uint64_t at) {
    return lock(handleOf(handle_), LOCKFILE_FAIL_IMMEDIATELY, at, 1);
}

bool RangeLockFile::tryExclusive(std::uint64_t at, std::uint64_t length) {
    return lock(handleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, at, length);
}

void RangeLockFile::unlock(std::uint64_t at, std::uint64_t length) {
    OVERLAPPED range{};
    range.Offset = static_cast<DWORD>(at);
    range.OffsetHigh = static_cast<DWORD>(at >> 32);
    UnlockFileEx(handleOf(handle_), 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &range);
}

}  // namespace base::fs
