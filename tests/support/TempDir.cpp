/*
 * Makes and removes the folders that tests write to, and gives the test process a home folder of
 * its own. A TempDir picks a random name and hands its path to removeTree when it goes.
 * processHome builds on it: the first call fixes the path and the environment, and an exit handler
 * deletes the folder in the process that made it. On Windows runWithProcessHome starts the program
 * a second time, and an environment variable tells the child which folder to take.
 */
#include "TempDir.h"

#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ScopedEnv.h"
#include "base/fs/Utf8Path.h"
#include "base/sys/Environment.h"
#include "base/sys/Platform.h"
#ifdef _WIN32
#include "base/sys/WindowsErrors.h"
#endif

namespace qev::test {

TempDir::TempDir() {
    std::random_device device;
    std::mt19937_64 random(device());
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("qev-test-" + std::to_string(random()));
        std::error_code error;
        // A name that already exists gives false without an error, so a clash just leads to the
        // next random name; after 100 failures of whatever kind the constructor throws.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("Cannot create a temporary folder under " + base::fs::utf8FromPath(base));
}

TempDir::~TempDir() {
    removeTree(path_);
}

void removeTree(const std::filesystem::path& path) noexcept {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is removed as a link and its
    // target keeps its content.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        // The entries are gathered first, so the folder does not change while it is being
        // iterated.
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            entries.push_back(it->path());
        }
        for (const auto& entry : entries) removeTree(entry);
    }
    // Fails quietly on a folder that still holds an entry which could not be removed.
    std::filesystem::remove(path, error);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& content) const {
    auto file = path_ / base::fs::pathFromUtf8(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    // Also catches a file that did not open, as the stream has failed by then.
    if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(file));
    return file;
}

namespace {

// Stays null in a process that took its parent's folder, which therefore never deletes it.
TempDir* processHomeFolder = nullptr;
pid_t processHomeOwner = 0;
std::filesystem::path processHomePath;

// The home folder that the parent made for a test program that it runs again (runWithProcessHome on Windows).
constexpr const char* PARENT_HOME_VARIABLE = "QEV_TEST_PARENT_HOME";

void removeProcessHome() {
    // A forked child inherits both the pointer and the exit handler; only the process id tells it
    // from the owner.
    if (::getpid() == processHomeOwner) delete processHomeFolder;
}

#ifdef _WIN32
// The console's events reach every process of the console: the parent waits on through them while its child takes
// them (a handler of its own, which the child does not inherit, as it would inherit CTRL-C ignored).
BOOL WINAPI waitOn(DWORD) {
    return TRUE;
}

// This program run once more with its own command line; its exit status, nothing when it could not start.
std::optional<int> runAgain() {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) return std::nullopt;
        // A truncated path gives a length equal to the buffer size, so only a smaller value means
        // the path is whole; otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    // A copy, because CreateProcessW may write to the command line it is given.
    std::wstring line = GetCommandLineW();
    SetConsoleCtrlHandler(waitOn, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    // Stands when the wait or the query fails, so that a lost status does not read as success.
    DWORD status = 1;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status)) {
        status = 1;
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
#endif

}  // namespace

const std::filesystem::path& processHome() {
    static const bool made = [] {
        if (const auto given = base::sys::WINDOWS ? base::sys::environmentPath(PARENT_HOME_VARIABLE) : std::nullopt) {
            processHomePath = *given;
            setEnvironment(PARENT_HOME_VARIABLE, std::nullopt);  // a test program that a test starts makes its own
            return true;
        }
        processHomeFolder = new TempDir();
        processHomeOwner = ::getpid();
        processHomePath = processHomeFolder->path();
        setEnvironment(base::sys::HOME_VARIABLE, base::fs::utf8FromPath(processHomePath));
        std::atexit(removeProcessHome);
        return true;
    }();
    (void)made;
    return processHomePath;
}

int runWithProcessHome(const std::function<int()>& tests) {
#ifdef _WIN32
    // The child finds the variable set, skips this block and runs the tests; without that check
    // each run would start another.
    if (!base::sys::environmentValue(PARENT_HOME_VARIABLE)) {
        // The child's home and its temporary folder, where its tests make theirs.
        const TempDir folders;
        const auto home = folders.path() / "home";
        const auto temp = folders.path() / "temp";
        std::filesystem::create_directory(home);
        std::filesystem::create_directory(temp);
        // Set in this process because the child inherits its environment. The folder above is
        // already made, so the new TMP and TEMP affect only what comes later.
        for (const char* name : {base::sys::HOME_VARIABLE, PARENT_HOME_VARIABLE}) {
            setEnvironment(name, base::fs::utf8FromPath(home));
        }
        for (const char* name : {"TMP", "TEMP"}) setEnvironment(name, base::fs::utf8FromPath(temp));
        if (const auto status = runAgain()) return *status;
        std::fprintf(stderr, "Cannot run the tests: %s\n", base::sys::lastWindowsErrorText().c_str());
        return 1;
    }
#endif
    // Before the tests, so that code they call already sees the new home.
    processHome();
    return tests();
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace qev::test
