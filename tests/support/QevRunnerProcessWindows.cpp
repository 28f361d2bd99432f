#include <windows.h>

#include <cwchar>
#include <mutex>
#include <thread>

#include "OutputLines.h"
#include "QevRunner.h"
#include "base/sys/CommandLine.h"
#include "base/sys/WideText.h"
#include "base/sys/WindowsErrors.h"

namespace qev::test {

namespace {

struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : value(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void close() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
        value = nullptr;
    }
};

// This process's environment with the changes made (names compared in any case, as Windows does), as the block
// CreateProcessW takes: each "name=value" ended by a NUL, the block by one more.
std::wstring environmentBlock(const std::map<std::string, std::optional<std::string>>& changes) {
    const auto changed = [&](const std::wstring& name) {
        for (const auto& [key, value] : changes) {
            if (_wcsicmp(base::sys::wideFromUtf8(key).c_str(), name.c_str()) == 0) return true;
        }
        return false;
    };
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text(entry);
        if (!changed(text.substr(0, text.find(L'=', 1)))) block += text + L'\0';
    }
    if (own) FreeEnvironmentStringsW(own);
    for (const auto& [key, value] : changes) {
        if (value) block += base::sys::wideFromUtf8(key) + L'=' + base::sys::wideFromUtf8(*value) + L'\0';
    }
    block += L'\0';
    return block;
}

// A pipe whose `childEnd` (the read end when `childReads`) is inherited and whose other end stays here.
bool makePipe(Handle& childEnd, Handle& ownEnd, bool childReads) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &attributes, 0)) return false;
    childEnd.value = childReads ? read : write;
    ownEnd.value = childReads ? write : read;
    return SetHandleInformation(ownEnd.value, HANDLE_FLAG_INHERIT, 0) != 0;
}

// Reads the pipe until its writers are gone.
void drain(HANDLE pipe, std::string& into) {
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

// The inheritable ends of one child's pipes exist only while that child starts: a child started meanwhile by
// another thread would otherwise inherit them too and keep them open.
std::mutex startingChild;

}  // namespace

RunResult QevRunner::run(const std::vector<std::string>& args, const std::string& stdinText,
                         const std::map<std::string, std::optional<std::string>>& extraEnv) const {
    std::vector<std::string> argv{binary_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::wstring line = base::sys::wideFromUtf8(base::sys::windowsCommandLine(argv));
    std::wstring environment = environmentBlock(changes(extraEnv));
    const std::wstring folder = workDir_ ? base::sys::wideFromUtf8(*workDir_) : std::wstring();

    Handle in, out, err, process;
    {
        std::lock_guard lock(startingChild);
        Handle childIn, childOut, childErr;
        if (!makePipe(childIn, in, true) || !makePipe(childOut, out, false) || !makePipe(childErr, err, false)) {
            throw std::runtime_error("pipe: " + base::sys::lastWindowsErrorText());
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn.value;
        startup.hStdOutput = childOut.value;
        startup.hStdError = childErr.value;
        PROCESS_INFORMATION started{};
        const auto start = [&] {
            return CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                  environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup,
                                  &started) != 0;
        };
        // Wine, busy, now and then fails a start with an internal error that the next attempt does not see.
        bool running = start();
        for (int attempt = 1; !running && attempt < 3 && GetLastError() == ERROR_INTERNAL_ERROR; ++attempt) {
            Sleep(100);
            running = start();
        }
        if (!running) {
            RunResult result;
            result.exitCode = 127;
            result.err = "cannot start " + binary_ + ": " + base::sys::lastWindowsErrorText() + "\n";
            return result;
        }
        CloseHandle(started.hThread);
        process.value = started.hProcess;
    }

    RunResult result;
    std::thread writer([&] {
        DWORD n = 0;
        std::size_t written = 0;
        while (written < stdinText.size() && WriteFile(in.value, stdinText.data() + written,
                                                       static_cast<DWORD>(stdinText.size() - written), &n, nullptr)) {
            written += n;
        }
        in.close();
    });
    std::thread output([&] { drain(out.value, result.out); });
    std::thread errors([&] { drain(err.value, result.err); });
    // A child that outlives its bound is ended. The pipes end with the child: the children it starts detached get
    // the null device.
    if (WaitForSingleObject(process.value, static_cast<DWORD>(bound_.count() * 1000)) != WAIT_OBJECT_0) {
        TerminateProcess(process.value, 1);
        WaitForSingleObject(process.value, INFINITE);
        result.timedOut = true;
    }
    output.join();
    errors.join();
    writer.join();
    DWORD status = 0;
    GetExitCodeProcess(process.value, &status);
    result.exitCode = result.timedOut ? -1 : static_cast<int>(status);
    result.outBytes = result.out;
    result.out = withNewlines(std::move(result.out));
    result.err = withNewlines(std::move(result.err));
    return result;
}

}  // namespace qev::test
