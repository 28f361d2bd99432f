#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qev::test {

// What a finished child process left behind; its output with the line separators as "\n" (withNewlines).
struct RunResult {
    std::string out;
    std::string err;
    std::string outBytes;   // standard output exactly as written
    int exitCode = -1;      // the exit status; -1 when the process was killed by a signal
    bool timedOut = false;  // killed after the time bound (a hung run, never a timing check)
};

// Runs a binary with an argument list, environment changes and standard input, and captures its output.
class QevRunner {
public:
    // The binary named by environment variable `variable` (QEV_BINARY or QEV_TEST_CLI), else the one this build made.
    static QevRunner fromEnvironment(const char* variable = "QEV_BINARY");
    explicit QevRunner(std::string binary) : binary_(std::move(binary)) {}

    const std::string& binary() const { return binary_; }

    // Environment of every run: the parent's, with these changes (none = removed).
    QevRunner& env(const std::string& name, std::optional<std::string> value);
    // Folder the child runs in.
    QevRunner& workDir(std::string folder);
    // Runs in `home` (also the user's home folder: HOME, on Windows USERPROFILE), with none of the user's own
    // output, verbosity, token, profile, credentials, display or proxy settings.
    QevRunner& isolatedIn(const std::string& home);
    // Upper bound on the wait for the child; exceeded only by a hung child.
    QevRunner& bound(std::chrono::seconds seconds);

    RunResult run(const std::vector<std::string>& args, const std::string& stdinText = "",
                  const std::map<std::string, std::optional<std::string>>& extraEnv = {}) const;

private:
    // The changes of a run: this runner's, then the run's own.
    std::map<std::string, std::optional<std::string>> changes(
        const std::map<std::string, std::optional<std::string>>& extraEnv) const;

    std::string binary_;
    std::map<std::string, std::optional<std::string>> env_;
    std::optional<std::string> workDir_;
    std::chrono::seconds bound_{120};
};

}  // namespace qev::test
