#pragma once

// A binary run in the background through POSIX calls (fork, execve, waitpid, kill): for the test sources that the
// Windows build leaves out (windows-excluded.txt).

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace qev::test {

// The binary started in the background, its standard output and error going to files; with `openFiles`, under that
// soft limit of open files.
class Background {
public:
    Background(const std::string& binary, const std::vector<std::string>& args,
               const std::map<std::string, std::optional<std::string>>& env, const std::filesystem::path& folder,
               std::optional<rlim_t> openFiles = std::nullopt)
        : out_(folder / "background.out"), err_(folder / "background.err") {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text(*entry);
            auto eq = text.find('=');
            if (eq != std::string::npos) variables[text.substr(0, eq)] = text.substr(eq + 1);
        }
        for (const auto& [name, value] : env) {
            if (value) {
                variables[name] = *value;
            } else {
                variables.erase(name);
            }
        }
        std::vector<std::string> envTexts;
        for (const auto& [name, value] : variables) envTexts.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& text : envTexts) envp.push_back(text.data());
        envp.push_back(nullptr);
        std::vector<std::string> argTexts{binary};
        argTexts.insert(argTexts.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& text : argTexts) argv.push_back(text.data());
        argv.push_back(nullptr);
        const std::string outPath = out_.string(), errPath = err_.string(), dir = folder.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int in = ::open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (openFiles) {
                rlimit files{};
                if (::getrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(127);
                files.rlim_cur = std::min(*openFiles, files.rlim_max);
                if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(127);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~Background() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    std::string out() const { return readFile(out_); }
    std::string err() const { return readFile(err_); }

    // Waits until standard output holds the text or the process has ended; bounded, not a timing check.
    bool waitForOutput(const std::string& text) {
        for (int i = 0; i < 600; ++i) {
            if (out().find(text) != std::string::npos) return true;
            if (finished(false)) return out().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The signal (SIGINT by default), then the exit status: the code, -1 when ended by a signal, -2 when still
    // running after the bound.
    int interruptAndWait(int signal = SIGINT) {
        ::kill(pid_, signal);
        for (int i = 0; i < 600; ++i) {
            if (finished(false)) return exitCode_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -2;
    }

    // The exit status once ended (bounded wait).
    int wait() {
        for (int i = 0; i < 600; ++i) {
            if (finished(false)) return exitCode_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -2;
    }

private:
    bool finished(bool block) {
        if (exited_) return true;
        int status = 0;
        if (::waitpid(pid_, &status, block ? 0 : WNOHANG) != pid_) return false;
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};

// The environment of a `qev` run on the catalogs of `catalogs` with `home` as its home folder: none of the user's own
// output, verbosity, profile, credentials, token or proxy settings.
inline std::map<std::string, std::optional<std::string>> localEnvironment(const std::filesystem::path& home,
                                                                          const std::filesystem::path& catalogs) {
    return {{"HOME", home.string()},        {"OSTREL_LOCAL_FOLDER", catalogs.string()},
            {"QEV_OUTPUT", std::nullopt},   {"QEV_VERBOSE", std::nullopt},
            {"QEV_PROFILE", std::nullopt},  {"QEV_CREDENTIALS", std::nullopt},
            {"OSTREL_TOKEN", std::nullopt}, {"HTTPS_PROXY", std::nullopt},
            {"https_proxy", std::nullopt},  {"HTTP_PROXY", std::nullopt},
            {"http_proxy", std::nullopt},   {"ALL_PROXY", std::nullopt},
            {"all_proxy", std::nullopt}};
}

}  // namespace qev::test
