#include <windows.h>

#include <filesystem>

#include "base/sys/ChildEnvironment.h"

namespace base::sys {

std::wstring childEnvironmentBlock(const EnvironmentEntries& extra) {
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        const std::wstring name = text.substr(0, text.find(L'=', 1));
        bool replaced = false;
        for (const auto& [key, value] : extra) {
            replaced = replaced || _wcsicmp(std::filesystem::path(key).c_str(), name.c_str()) == 0;
        }
        if (!replaced) block += text + L'\0';
    }
    if (own) FreeEnvironmentStringsW(own);
    for (const auto& [key, value] : extra) {
        block += std::filesystem::path(key).wstring() + L'=' + std::filesystem::path(value).wstring() + L'\0';
    }
    block += L'\0';
    return block;
}

}  // namespace base::sys
