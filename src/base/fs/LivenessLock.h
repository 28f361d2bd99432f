#pragma once

#include <filesystem>
#include <memory>

namespace base::fs {

// An exclusive lock on a file that its holder keeps while it lives, so that other processes can tell a live holder
// from one that has ended: the system lets a lock go with the process that held it, however it ended.
class LivenessLock {
public:
    // What `acquire` does when another opener holds the lock on the file.
    enum class Contended {
        Fail,  // nothing
        // waits until it is let go: for a file of a fresh name, which others hold only for the instant of a `held`
        // or a `removeIfUnheld`
        Wait,
    };
    // Creates the file (with the permission bits of the file `served` that its holder writes, so that whoever may
    // write that one may tell whether the holder lives, whatever the umask; mode 0600 without one; on Windows with
    // its folder's access list) and locks it, made again when a remover took it meanwhile; nothing when it cannot be
    // made or locked, or, with Contended::Fail, when another holds it.
    static std::unique_ptr<LivenessLock> acquire(const std::filesystem::path& file,
                                                 Contended contended = Contended::Fail,
                                                 const std::filesystem::path& served = {});
    // Whether a live holder keeps the lock on `file`: false when the file is missing or nobody holds it, true also
    // when that cannot be told.
    static bool held(const std::filesystem::path& file);
    // Removes `file` when nobody holds its lock; whether it did.
    static bool removeIfUnheld(const std::filesystem::path& file);

    ~LivenessLock();
    LivenessLock(const LivenessLock&) = delete;
    LivenessLock& operator=(const LivenessLock&) = delete;

private:
    explicit LivenessLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace base::fs
