/*
 * Starts a program with its output sent to a file, blocks until it ends and turns its wait status
 * into one exit code.
 */
#include "base/sys/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/sys/ChildEnvironment.h"

namespace base::sys {

namespace {

// Frees the file actions on every way out, including the throw when the program cannot be started.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        if (posix_spawn_file_actions_init(&actions) != 0) throw std::runtime_error("Cannot prepare a child process");
    }
    ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

int runAndWait(const ChildLaunch& launch) {
    if (launch.argv.empty()) throw std::invalid_argument("A child process needs a program");
    // posix_spawnp wants mutable, null-ended pointer arrays. They point into `args` and `env`, so
    // neither may change before the call.
    std::vector<std::string> args(launch.argv);
    std::vector<char*> argPointers;
    for (auto& text : args) argPointers.push_back(text.data());
    argPointers.push_back(nullptr);
    std::vector<std::string> env = childEnvironment(launch.extraEnvironment);
    std::vector<char*> envPointers;
    for (auto& text : env) envPointers.push_back(text.data());
    envPointers.push_back(nullptr);

    const std::string outFile = base::fs::utf8FromPath(launch.standardOutputFile);
    const std::string folder = base::fs::utf8FromPath(launch.workingFolder);
    SpawnSetup setup;
    // Reading standard input gives end of file at once.
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // Without O_CREAT the file must exist already, and O_NOFOLLOW refuses a symbolic link as its
    // last component. Actions run in the order added, so a relative path is resolved before the
    // change of folder below.
    posix_spawn_file_actions_addopen(&setup.actions, 1, outFile.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
    pid_t pid = 0;
    const int started =
        posix_spawnp(&pid, args.front().c_str(), &setup.actions, nullptr, argPointers.data(), envPointers.data());
    // posix_spawnp returns the error number itself, so errno is not used here.
    if (started != 0) throw std::runtime_error("Cannot start " + args.front() + ": " + std::strerror(started));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal handled by this process can interrupt the wait; the child is still running, so
        // wait again.
        if (errno != EINTR)
            throw std::runtime_error(std::string("Cannot wait for a child process: ") + std::strerror(errno));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace base::sys
