#pragma once

// Windows: the POSIX file calls that base's own code makes, on the C runtime's wide forms, so that the code calling
// them compiles unchanged (paths are std::filesystem::path, whose c_str() is wide there). Nothing elsewhere.
#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#ifndef S_IFLNK
#define S_IFLNK 0120000
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) (((mode)&S_IFMT) == S_IFLNK)
#endif
// Windows's open never resolves a link of its own accord into another file's place the way the checks below guard
// against, and handles are not inherited unless asked.
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

// A link (symbolic link or junction) is told as S_IFLNK, as lstat tells it, not followed.
inline int lstat(const wchar_t* path, struct stat* info) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        *info = {};
        info->st_mode = S_IFLNK;
        return 0;
    }
    return wstat(path, info);
}

inline int mkdir(const wchar_t* path, int /*mode*/) {
    return _wmkdir(path);
}

// Binary always; the mode's owner bits only (Windows keeps read-only as its one permission bit).
inline int open(const wchar_t* path, int flags, int mode = 0) {
    return _wopen(path, flags | _O_BINARY, (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
}
#endif
