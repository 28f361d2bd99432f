#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include "base/fs/UserFiles.h"
#include "base/sys/Environment.h"

namespace base::fs {

namespace {

std::optional<std::filesystem::path> profileFolder() {
    wchar_t* folder = nullptr;
    std::optional<std::filesystem::path> found;
    if (SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &folder) == S_OK && folder && *folder) found = folder;
    CoTaskMemFree(folder);
    return found;
}

std::optional<FileRefusal> refused(std::string reason) {
    return FileRefusal{false, std::move(reason)};
}

}  // namespace

std::optional<std::filesystem::path> homeFolder() {
    // The wide value itself: the narrow one is in the ANSI code page, which gives a letter outside it as another one
    // (another folder) or as "?".
    if (auto home = sys::environmentPath("USERPROFILE")) return home;
    return profileFolder();
}

bool isReadable(const std::filesystem::path& file) {
    return ::_waccess(file.c_str(), 4) == 0;
}

// Windows keeps who may use a file in its access list, not in owner and mode bits: the file and its folder are
// checked for what the two systems share (a real, readable file in a folder that is no link).
std::optional<FileRefusal> checkSafelyOwned(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return FileRefusal{true, "does not exist"};
    if (error) return refused("cannot be examined");
    if (std::filesystem::is_symlink(status)) return refused("is a symbolic link");
    if (!std::filesystem::is_regular_file(status)) return refused("is not a regular file");
    if (!isReadable(file)) return refused("is not readable");
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    const auto folderStatus = std::filesystem::symlink_status(folder, error);
    if (error) return refused("is in a folder that cannot be examined");
    if (std::filesystem::is_symlink(folderStatus)) return refused("is in a folder that is a symbolic link");
    return std::nullopt;
}

}  // namespace base::fs
