#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace base::fs {

// Shared and exclusive locks on single bytes of one file, taken without waiting and held by this opening of the file
// until let go or until the process ends, however it ends. The locks of one opening conflict with those of every
// other opening, in this process or another; its user keeps at most one lock per byte of an opening (how a second
// one meets the first differs between systems). While open, the file holds a shared lock on byte 0, so that
// `removeIfUnused` takes it away only when no opening holds it.
class RangeLockFile {
public:
    // The first byte that `tryShared` and `tryExclusive` take; bytes below it are the file's own.
    static constexpr std::uint64_t FirstByte = 1;
    // One past the last byte they take.
    static constexpr std::uint64_t EndByte = std::uint64_t{1} << 62;

    // Opens the file, creating it (with the permission bits of the file `served` that its locks are about, so that
    // whoever may write that one may take them, whatever the umask; mode 0600 without one; on Windows with its
    // folder's access list), made again when a remover took it meanwhile; nothing when it cannot be made or opened.
    static std::unique_ptr<RangeLockFile> open(const std::filesystem::path& file,
                                               const std::filesystem::path& served = {});
    // Removes `file` when no opening holds it; whether it did.
    static bool removeIfUnused(const std::filesystem::path& file);

    ~RangeLockFile();
    RangeLockFile(const RangeLockFile&) = delete;
    RangeLockFile& operator=(const RangeLockFile&) = delete;

    // A shared lock on the byte `at`; false when another opening holds it exclusively.
    bool tryShared(std::uint64_t at);
    // An exclusive lock on the byte `at`; false when another opening holds any lock on it.
    bool tryExclusive(std::uint64_t at);
    // Lets go of this opening's lock on the byte `at`.
    void unlock(std::uint64_t at);

private:
    explicit RangeLockFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

}  // namespace base::fs
