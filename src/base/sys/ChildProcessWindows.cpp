#include <windows.h>

#include <stdexcept>

#include "base/sys/ChildProcess.h"
#include "base/sys/CommandLine.h"
#include "base/sys/WindowsErrors.h"

namespace base::sys {

namespace {

// This process's environment with the child's own names set on top (names compared as Windows does, in any case),
// as the block CreateProcessW takes: each "name=value" ended by a NUL, the block by one more.
std::wstring childEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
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

struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~OwnedHandle() {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
    }
};

HANDLE inheritable(const std::wstring& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int runAndWait(const ChildLaunch& launch) {
    if (launch.argv.empty()) throw std::invalid_argument("A child process needs a program");
    std::wstring line = std::filesystem::path(windowsCommandLine(launch.argv)).wstring();
    std::wstring environment = childEnvironment(launch.extraEnvironment);
    OwnedHandle input{inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING)};
    OwnedHandle output{inheritable(launch.standardOutputFile.wstring(), GENERIC_WRITE, TRUNCATE_EXISTING)};
    if (output.handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("Cannot start " + launch.argv.front() + ": " + lastWindowsErrorText());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = output.handle;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const std::wstring folder = launch.workingFolder.wstring();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        throw std::runtime_error("Cannot start " + launch.argv.front() + ": " + lastWindowsErrorText());
    }
    CloseHandle(process.hThread);
    OwnedHandle child{process.hProcess};
    if (WaitForSingleObject(child.handle, INFINITE) != WAIT_OBJECT_0) {
        throw std::runtime_error("Cannot wait for a child process: " + lastWindowsErrorText());
    }
    DWORD status = 1;
    GetExitCodeProcess(child.handle, &status);
    return static_cast<int>(status);
}

}  // namespace base::sys
