/*
 * Finds the home folder and judges whether a file and the folder directly around it are under the
 * control of this user or root. checkSafelyOwned goes from the file to its folder and returns at
 * the first rule that fails, so the reason given is the first one met. Folders further up are not
 * examined.
 */
#include "base/fs/UserFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "base/sys/Environment.h"
#include "base/sys/PasswordEntry.h"
#include "base/sys/Platform.h"

namespace base::fs {

namespace {

std::optional<std::filesystem::path> passwordDatabaseHome() {
    if (auto home = sys::passwordField(::getuid(), &passwd::pw_dir)) return pathFromUtf8(*home);
    return std::nullopt;
}

bool ownedByUserOrRoot(const struct stat& status) {
    // Root's files pass for everyone. For others the real and effective user must both be the
    // owner, so a process running with a changed effective user accepts only root's files.
    return status.st_uid == 0 || (status.st_uid == ::getuid() && status.st_uid == ::geteuid());
}

bool writableByOthers(const struct stat& status) {
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::optional<FileRefusal> refused(std::string reason) {
    return FileRefusal{false, std::move(reason)};
}

}  // namespace

std::optional<std::filesystem::path> homeFolder() {
    if (auto home = sys::environmentPath(sys::HOME_VARIABLE)) return home;
    return passwordDatabaseHome();
}

bool isReadable(const std::filesystem::path& file) {
    // AT_EACCESS asks for the effective user; without it the real user would be tested.
    return ::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0;
}

std::optional<FileRefusal> checkSafelyOwned(const std::filesystem::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) {
        // ENOTDIR means that a part of the path before the last is no folder, so the file cannot
        // exist either.
        if (errno == ENOENT || errno == ENOTDIR) return FileRefusal{true, "does not exist"};
        return refused("cannot be examined");
    }
    // Tested before isReadable, which follows links and would answer for the target.
    if (S_ISLNK(status.st_mode)) return refused("is a symbolic link");
    if (!S_ISREG(status.st_mode)) return refused("is not a regular file");
    if (!isReadable(file)) return refused("is not readable");
    if (!ownedByUserOrRoot(status)) return refused("belongs to another user");
    // Mode 0644 passes, 0664 does not.
    if (writableByOthers(status)) return refused("is writable by other users");

    std::error_code error;
    // Made absolute first, since a bare name such as "token" has an empty parent path.
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    struct stat folderStatus {};
    if (error || ::lstat(folder.c_str(), &folderStatus) != 0) return refused("is in a folder that cannot be examined");
    if (S_ISLNK(folderStatus.st_mode)) return refused("is in a folder that is a symbolic link");
    if (!ownedByUserOrRoot(folderStatus)) return refused("is in a folder that belongs to another user");
    // Whoever may write in the folder can put another file under the name, whatever the file's own
    // mode.
    if (writableByOthers(folderStatus)) return refused("is in a folder writable by other users");
    return std::nullopt;
}

}  // namespace base::fs
