#pragma once

// Calls run as another user within a test program that runs as root (Linux): file modes refuse them what they refuse
// that user, while the rest of the program stays root.

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace qev::test {

// The user and group "nobody".
inline constexpr unsigned OtherUserId = 65534;

// Why no call can run as another user here; empty when one can.
inline std::string whyNoOtherUser() {
    if (::geteuid() != 0) return "the test program does not run as root, so it cannot act as another user";
    return {};
}

// A copy of the program `program` in `folder`, which that user may run: the build's own may be in a folder that only
// its owner may enter.
inline std::filesystem::path runnableByOtherUser(const std::filesystem::path& program,
                                                 const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const auto copy = folder / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy;
}

// Runs `call` on a thread of its own as user and group `id`, with no other group; false (and `call` not run) when
// the thread could not become that user. The calls of the system that change a thread's identity change that thread
// alone (the C library's wrappers change every thread of the process): the thread ends as that user, and no other
// thread ever is.
inline bool asOtherUser(const std::function<void()>& call, unsigned id = OtherUserId) {
    bool became = false;
    std::thread([&] {
        const gid_t groups[] = {static_cast<gid_t>(id)};
        if (::syscall(SYS_setgroups, 1, groups) != 0 || ::syscall(SYS_setresgid, -1, id, -1) != 0 ||
            ::syscall(SYS_setresuid, -1, id, -1) != 0) {
            return;
        }
        became = true;
        call();
    }).join();
    return became;
}

}  // namespace qev::test
#endif
