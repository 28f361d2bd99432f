/*
 * Finds the running executable and starts background processes on Windows. A launch joins the
 * arguments into one command line, adds a wide environment block, and lets CreateProcessW start
 * the child detached, with no handles inherited. Nothing of the child is kept afterwards.
 */
#include <windows.h>

#include <stdexcept>

#include "base/sys/ChildEnvironment.h"
#include "base/sys/CommandLine.h"
#include "base/sys/Process.h"
#include "base/sys/WideText.h"
#include "base/sys/WindowsErrors.h"

namespace base::sys {

std::filesystem::path currentExecutable() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) throw std::runtime_error("Cannot find the running program's file: " + lastWindowsErrorText());
        // A length equal to the buffer size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and so on, until the path and its terminating NUL fit.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

void spawnDetached(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& extraEnvironment) {
    if (argv.empty()) throw std::invalid_argument("A child process needs a program");
    // Held in a mutable string because CreateProcessW may write into the command line.
    std::wstring line = wideFromUtf8(windowsCommandLine(argv));
    // The block is UTF-16, which CreateProcessW assumes only with CREATE_UNICODE_ENVIRONMENT.
    std::wstring environment = childEnvironmentBlock(extraEnvironment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No console and no standard streams of the parent's: the child outlives it.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        nullptr, &startup, &process)) {
        throw std::runtime_error("Cannot start " + argv.front() + ": " + lastWindowsErrorText());
    }
    // Closing these handles does not end the child; it only gives up this process's hold on it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace base::sys
