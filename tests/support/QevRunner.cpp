/*
 * Collects how a program is to be run: its binary, working folder, time bound and environment
 * changes. The setters return the runner for chaining, and a later environment entry for a name
 * replaces the earlier one.
 */
#include "QevRunner.h"

#include <stdexcept>

#include "TestPaths.h"
#include "base/sys/Environment.h"
#include "base/sys/Platform.h"

namespace qev::test {

QevRunner QevRunner::fromEnvironment(const char* variable) {
    const auto binary = base::sys::environmentValue(variable);
    // A variable set to an empty string counts as unset: two names then fall back to a test path,
    // others throw.
    if (binary && !binary->empty()) return QevRunner(*binary);
    const std::string name(variable);
    if (name == "QEV_BINARY") return QevRunner(testPath("binary"));
    if (name == "QEV_TEST_CLI") return QevRunner(testPath("test-cli"));
    throw std::runtime_error("Environment variable " + name + " is not set");
}

QevRunner& QevRunner::env(const std::string& name, std::optional<std::string> value) {
    env_[name] = std::move(value);
    return *this;
}

// Overwrites earlier env() entries for these names, so a test that wants one of them sets it
// afterwards.
QevRunner& QevRunner::isolatedIn(const std::string& home) {
    env(base::sys::HOME_VARIABLE, home);
    for (const char* name :
         {"QEV_OUTPUT", "QEV_VERBOSE", "OSTREL_TOKEN", "QEV_PROFILE", "QEV_CREDENTIALS", "DISPLAY", "WAYLAND_DISPLAY",
          "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy", "HTTP_PROXY", "http_proxy"}) {
        env(name, std::nullopt);
    }
    return workDir(home);
}

QevRunner& QevRunner::workDir(std::string folder) {
    workDir_ = std::move(folder);
    return *this;
}

QevRunner& QevRunner::bound(std::chrono::seconds seconds) {
    bound_ = seconds;
    return *this;
}

std::map<std::string, std::optional<std::string>> QevRunner::changes(
    const std::map<std::string, std::optional<std::string>>& extraEnv) const {
    // Merges into a copy: extraEnv wins for this call, and env_ stays as set.
    auto all = env_;
    for (const auto& [name, value] : extraEnv) all[name] = value;
    return all;
}

}  // namespace qev::test
