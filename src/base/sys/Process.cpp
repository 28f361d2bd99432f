/*
 * Finds the running executable and starts background processes on a POSIX system with /proc. A
 * launch builds null-terminated pointer arrays over its own copies of the arguments and
 * environment, describes the child's streams and session in two spawn objects, and hands
 * everything to posix_spawnp. Both objects are destroyed before the result is checked, so a failed
 * start releases them too.
 */
#include "base/sys/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "base/sys/ChildEnvironment.h"

namespace base::sys {

std::filesystem::path currentExecutable() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) throw std::runtime_error("Cannot find the running program's file: " + error.message());
    return path;
}

void spawnDetached(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& extraEnvironment) {
    if (argv.empty()) throw std::invalid_argument("A child process needs a program");
    // The spawn call wants pointers to mutable characters. They point into these strings, so the
    // vector must not change or go away before the call.
    std::vector<std::string> copies(argv);
    std::vector<char*> pointers;
    for (auto& text : copies) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    std::vector<std::string> environment = childEnvironment(extraEnvironment);
    std::vector<char*> environmentPointers;
    for (auto& text : environment) environmentPointers.push_back(text.data());
    environmentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) throw std::runtime_error("Cannot prepare a child process");
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        throw std::runtime_error("Cannot prepare a child process");
    }
    // These opens happen in the child, so this process's own standard streams stay as they are.
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // A new session has no controlling terminal, so CTRL-C or a hang-up at the parent's terminal
    // does not reach the child.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int result =
        posix_spawnp(&pid, copies.front().c_str(), &actions, &attributes, pointers.data(), environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the text comes from the result and not from
    // errno.
    if (result != 0) throw std::runtime_error("Cannot start " + copies.front() + ": " + std::strerror(result));
}

}  // namespace base::sys
