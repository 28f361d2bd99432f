/*
 * Draws random names in the temporary folder and tries to create each one until a creation
 * succeeds, fails for a reason other than a taken name, or 100 names are used up. createUnique
 * holds this loop for files and folders alike; the callback passed to it makes the one call that
 * differs.
 */
#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "base/crypto/SecureRandom.h"
#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"

namespace base::fs {

namespace {

void checkNamePart(std::string_view part, std::string_view what) {
    // The explicit length keeps the NUL in the set of refused characters; the literal alone would
    // end before it.
    if (part.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        throw std::invalid_argument("the " + std::string(what) + " of a temporary name holds a path separator or NUL");
    }
}

// Creates "<folder>/<prefix><six random characters><suffix>" with `create`, another name while the name is taken.
// Made under the user's temporary folder, the new entry inherits its owner-only access list.
template <class Create>
std::filesystem::path createUnique(std::string_view prefix, std::string_view suffix, std::string_view what,
                                   Create create) {
    checkNamePart(prefix, "prefix");
    checkNamePart(suffix, "suffix");
    const auto folder = std::filesystem::temp_directory_path();
    DWORD error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto name =
            folder / pathFromUtf8(std::string(prefix) + crypto::randomAlphanumeric(6) + std::string(suffix));
        if (create(name.c_str())) return name;
        // Read straight after the callback, which on failure must make no further system call that
        // could replace the error.
        error = GetLastError();
        // Two codes mean a taken name: CreateFileW with CREATE_NEW gives the first,
        // CreateDirectoryW the second.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    throw std::filesystem::filesystem_error("cannot create a temporary " + std::string(what), folder,
                                            std::error_code(static_cast<int>(error), std::system_category()));
}

}  // namespace

std::filesystem::path createPrivateTempFile(std::string_view prefix, std::string_view suffix) {
    return createUnique(prefix, suffix, "file", [](const wchar_t* name) {
        HANDLE file =
            CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    });
}

std::filesystem::path createPrivateTempFolder(std::string_view prefix) {
    return createUnique(prefix, "", "folder", [](const wchar_t* name) { return CreateDirectoryW(name, nullptr) != 0; });
}

}  // namespace base::fs
