#include <shellapi.h>
#include <stdlib.h>
#include <windows.h>

#include "base/sys/Environment.h"
#include "base/sys/WideText.h"

namespace base::sys {

namespace {

std::optional<std::wstring> wideValue(const std::string& name) {
    const std::wstring wideName = wideFromUtf8(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the size needed, with its terminating NUL
    }
}

}  // namespace

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
    if (wide != nullptr) ::LocalFree(wide);
    return arguments;
}

std::optional<std::string> environmentValue(const std::string& name) {
    auto value = wideValue(name);
    if (!value) return std::nullopt;
    return utf8FromWide(*value);
}

std::optional<std::filesystem::path> environmentPath(const std::string& name) {
    auto value = wideValue(name);
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

void setEnvironmentValue(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wideName = wideFromUtf8(name);
    const std::wstring wide = value ? wideFromUtf8(*value) : std::wstring();
    // The C runtime's copies, which the libraries read through getenv, follow (an empty value removes the variable
    // there); the system's own then gets the value, empty or not.
    ::_wputenv_s(wideName.c_str(), wide.c_str());
    ::SetEnvironmentVariableW(wideName.c_str(), value ? wide.c_str() : nullptr);
}

}  // namespace base::sys
