/*
 * Builds the block from this process's own entries, minus the replaced names, followed by the
 * extra ones.
 */
#include <windows.h>

#include "base/sys/ChildEnvironment.h"
#include "base/sys/WideText.h"

namespace base::sys {

std::wstring childEnvironmentBlock(const EnvironmentEntries& extra) {
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    // Entries lie end to end, so the step passes the text and its NUL; an empty entry ends the
    // block.
    for (const wchar_t* entry = own; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        // Windows keeps entries such as "=C:=C:\dir", whose name starts with '='; searching from 1
        // gives "=C:" instead of an empty name.
        const std::wstring name = text.substr(0, text.find(L'=', 1));
        bool replaced = false;
        for (const auto& [key, value] : extra) {
            replaced = replaced || _wcsicmp(wideFromUtf8(key).c_str(), name.c_str()) == 0;
        }
        if (!replaced) block += text + L'\0';
    }
    if (own) FreeEnvironmentStringsW(own);
    for (const auto& [key, value] : extra) {
        block += wideFromUtf8(key) + L'=' + wideFromUtf8(value) + L'\0';
    }
    block += L'\0';
    return block;
}

}  // namespace base::sys
