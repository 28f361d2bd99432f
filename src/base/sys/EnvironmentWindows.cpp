#include <stdlib.h>
#include <windows.h>

#include "base/sys/Environment.h"
#include "base/sys/WideText.h"

// The C runtime's own split of the command line, which its start-up calls for a program of wmain (MinGW-w64
// declares it in no public header), with the start-up's own choices: whether to expand wildcards and the allocation
// failure mode.
extern "C" {
struct StartupInfo {
    int newMode;
};
int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment, int expandWildcards, StartupInfo* startup);
extern int _dowildcard;
extern int _newmode;
}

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

// The arguments as the C runtime splits the wide command line, by the rules of its narrow split of main's argv (the
// split a program of wmain gets): the system's CommandLineToArgvW splits a doubled quote otherwise. The runtime
// keeps the vector for the life of the process.
std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo startup{_newmode};
    std::vector<std::string> arguments;
    if (::__wgetmainargs(&count, &wide, &environment, _dowildcard, &startup) < 0 || wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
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
