/*
 * Runs one child process on Windows and blocks until it ends. The arguments become one UTF-16
 * command line and the environment one wide block, while the null device and the output file are
 * opened as handles the child can inherit. CreateProcessW takes all of these, and the child's exit
 * code is the result. The opened handles are closed on return and on a throw alike.
 */
#include <windows.h>

#include <stdexcept>

#include "base/sys/ChildEnvironment.h"
#include "base/sys/ChildProcess.h"
#include "base/sys/CommandLine.h"
#include "base/sys/WideText.h"
#include "base/sys/WindowsErrors.h"

namespace base::sys {

namespace {

// CreateFileW reports failure as INVALID_HANDLE_VALUE, other calls as null, so neither is closed.
// Build it in place: a copy would close the same handle twice.
struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~OwnedHandle() {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
    }
};

HANDLE inheritable(const std::wstring& name, DWORD access, DWORD disposition) {
    // The TRUE marks the handle inheritable; without it the child could not use the handle even
    // though CreateProcessW is told to inherit.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int runAndWait(const ChildLaunch& launch) {
    if (launch.argv.empty()) throw std::invalid_argument("A child process needs a program");
    // CreateProcessW may write into the command line it is given, so it needs a mutable string of
    // its own.
    std::wstring line = wideFromUtf8(windowsCommandLine(launch.argv));
    std::wstring environment = childEnvironmentBlock(launch.extraEnvironment);
    OwnedHandle input{inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING)};
    // TRUNCATE_EXISTING fails when the file is missing, so the caller creates it first.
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
    // An empty folder is passed as null below, which starts the child in this process's current
    // folder.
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
    // Codes above 2147483647 come out negative: 0xC0000005 is returned as -1073741819.
    return static_cast<int>(status);
}

}  // namespace base::sys
