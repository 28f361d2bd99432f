/*
 * Starts the desktop's opener through posix_spawnp, which finds it on the PATH; on systems other
 * than Unix and macOS it only returns false.
 */
#include "base/console/Desktop.h"

#include "base/sys/Environment.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;
#endif

namespace base::console {

bool openWithDesktop(const std::string& address) {
#if defined(__APPLE__)
    const char* opener = "open";
#elif defined(__unix__)
    const auto display = sys::environmentValue("DISPLAY");
    const auto wayland = sys::environmentValue("WAYLAND_DISPLAY");
    // An empty variable counts as unset; one display of either kind is enough.
    if ((!display || display->empty()) && (!wayland || wayland->empty())) return false;
    const char* opener = "xdg-open";
#endif
#if defined(__unix__) || defined(__APPLE__)
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // Gives the child /dev/null as its three standard streams, so it neither writes into this
    // program's output nor takes its input.
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    std::string program(opener);
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int result = posix_spawnp(&pid, opener, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // True tells that the opener was started, not that it managed to open the address.
    return result == 0;
#else
    (void)address;
    return false;
#endif
}

}  // namespace base::console
