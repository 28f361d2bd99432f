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
    // A file that this process may read but not write (POSIX) is opened for reading: it takes shared locks only.
    static std::unique_ptr<RangeLockFile> open(const std::filesystem::path& file,
                                               const std::filesystem::path& served = {});
    // Removes `file` when no opening holds it; whether it did.
    static bool removeIfUnused(const std::filesystem::path& file);

    // How the permission bits of an existing lock file stood beside those of the file `served` that its locks are
    // about, which may have been widened since the lock file was made.
    struct Widening {
        enum class Outcome {
            Covering,  // it has every bit of `served` (or either file is missing, or the system has no such bits)
            Widened,   // it lacked some and was given them
            Refused,   // it lacks some and this process may not change its mode
        };
        Outcome outcome = Outcome::Covering;
        unsigned mode = 0;        // its bits, before any change
        unsigned servedMode = 0;  // those of `served`
    };
    // Gives `file` the permission bits of `served` that it lacks, where this process may.
    static Widening widenLike(const std::filesystem::path& file, const std::filesystem::path& served);

    ~RangeLockFile();
    RangeLockFile(const RangeLockFile&) = delete;
    RangeLockFile& operator=(const RangeLockFile&) = delete;

    // A shared lock on the byte `at`; false when another opening holds it exclusively.
    bool tryShared(std::uint64_t at);
    // An exclusive lock on the `length` bytes from `at`; false when another opening holds any lock on one of them,
    // or when this opening may only read the file. This opening must hold no lock on any of them.
    bool tryExclusive(std::uint64_t at, std::uint64_t length = 1);
    // Whether this opening may only read the file (and take shared locks).
    bool readOnly() const { return readOnly_; }
    // Lets go of this opening's lock on the `length` bytes from `at` (as it was taken).
    void unlock(std::uint64_t at, std::uint64_t length = 1);

private:
    explicit RangeLockFile(std::intptr_t handle, bool readOnly = false) : handle_(handle), readOnly_(readOnly) {}
    std::intptr_t handle_;
    bool readOnly_;
};

}  // namespace base::fs
