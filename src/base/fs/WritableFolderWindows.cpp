/*
 * Does the same two jobs with Win32 calls: the probe file deletes itself on close, and a new
 * folder needs no permissions copied from the served path.
 */
#include <windows.h>

#include "base/crypto/SecureRandom.h"
#include "base/fs/WritableFolder.h"

namespace base::fs {

bool canWriteInFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    const auto probe = folder / (".qev-write-check-" + crypto::randomAlphanumeric(12));
    // Removed by the system when its handle closes.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool makeFolderFor(const std::filesystem::path& folder, const std::filesystem::path&) {
    std::error_code error;
    // The result is ignored because false also means the folder already existed; the check below
    // decides, and answers false for a plain file.
    std::filesystem::create_directory(folder, error);
    return std::filesystem::is_directory(folder, error);
}

}  // namespace base::fs
