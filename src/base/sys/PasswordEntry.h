#pragma once

// POSIX: a field of the password database's entry of a user.
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace base::sys {

// The field (`&passwd::pw_dir`, `&passwd::pw_name`, ...) of the entry of `uid`; nothing without an entry or for an
// empty field.
inline std::optional<std::string> passwordField(uid_t uid, char* passwd::*field) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->*field == nullptr || *(found->*field) == '\0') return std::nullopt;
    return std::string(found->*field);
}

}  // namespace base::sys
#endif
