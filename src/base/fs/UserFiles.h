#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The user's own files: the home folder, and whether a file that grants access may be trusted.
namespace base::fs {

// The user's home folder: HOME when it is set and not empty (USERPROFILE on Windows), else the home folder of the
// user's entry in the password database; none when neither gives one. Read anew on each call.
std::optional<std::filesystem::path> homeFolder();

// Whether this process may read the file (as its effective user).
bool isReadable(const std::filesystem::path& file);

// Why a file is not trusted.
struct FileRefusal {
    bool missing = false;  // the file does not exist (callers that only look for an optional file stay silent then)
    std::string reason;    // phrased to follow the file's path: "is writable by other users"
};

// Whether a file that grants access (a token or credentials file) is safely owned: none when it is, else the
// refusal. Trusted is a regular file, not a symbolic link, readable by this process, owned by the user (real and
// effective) or root, and not writable by group or others, in a folder that is no symbolic link, is owned by the
// user or root and is not writable by group or others (a sticky folder such as /tmp is refused too).
std::optional<FileRefusal> checkSafelyOwned(const std::filesystem::path& file);

}  // namespace base::fs
