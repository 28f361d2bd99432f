#include "base/sys/UserName.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace base::sys {

std::optional<std::string> loginName() {
#ifdef _WIN32
    wchar_t buffer[257];
    DWORD size = 257;
    if (!::GetUserNameW(buffer, &size) || size <= 1) return std::nullopt;
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(size - 1), nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(size - 1), name.data(), bytes, nullptr, nullptr);
    return name;
#else
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->pw_name == nullptr || *found->pw_name == '\0') return std::nullopt;
    return std::string(found->pw_name);
#endif
}

}  // namespace base::sys
