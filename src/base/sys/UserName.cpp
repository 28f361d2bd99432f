#include "base/sys/UserName.h"

#ifdef _WIN32
#include <windows.h>

#include "base/sys/WideText.h"
#else
#include "base/sys/PasswordEntry.h"
#endif

namespace base::sys {

std::optional<std::string> loginName() {
#ifdef _WIN32
    wchar_t buffer[257];
    DWORD size = 257;
    if (!::GetUserNameW(buffer, &size) || size <= 1) return std::nullopt;
    return utf8FromWide(std::wstring_view(buffer, size - 1));
#else
    return passwordField(::geteuid(), &passwd::pw_name);
#endif
}

}  // namespace base::sys
