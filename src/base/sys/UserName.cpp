#include "base/sys/UserName.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "base/sys/PasswordEntry.h"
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
    return passwordField(::geteuid(), &passwd::pw_name);
#endif
}

}  // namespace base::sys
