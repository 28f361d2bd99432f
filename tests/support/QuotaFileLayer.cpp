/*
 * Puts guarded versions of pwrite, pwrite64 and write into SQLite's default file layer, to count
 * and limit what reaches one folder. Each replacement passes through guarded, which uses look to
 * find whether the descriptor belongs to the folder and how full it is, then either refuses the
 * write or makes the former call. SQLite calls them as plain functions without an object, so
 * everything lives in one process-wide State that the constructor fills and the destructor
 * disconnects. The mutex covers the folder, the quota and the guarded writes, while the counters
 * are atomic and read without it.
 */
#include "QuotaFileLayer.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace qev::test {

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Pwrite64 = ssize_t (*)(int, const void*, size_t, std::int64_t);
using Write = ssize_t (*)(int, const void*, size_t);

// The layer's state for the whole process: the engine calls the replacements on any of its threads.
struct State {
    std::mutex mutex;  // held from the check of a write of the folder to its end, so that the quota holds
    std::filesystem::path folder;
    std::optional<std::int64_t> quota;
    // While false, the replacements hand their calls straight on, without taking the mutex.
    std::atomic<bool> active{false};
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> refused{0};
    sqlite3_vfs* files = nullptr;
    // Holds only the calls that were really swapped, so the destructor restores these and no
    // others.
    std::vector<std::pair<std::string, sqlite3_syscall_ptr>> replaced;  // each call's former form
    // The former functions, which the replacements call. One that the file layer lacks stays null,
    // and its replacement is then not installed.
    Pwrite pwrite = nullptr;
    Pwrite64 pwrite64 = nullptr;
    Write write = nullptr;
};

State& state() {
    static State one;
    return one;
}

struct Seen {
    bool inside = false;    // the descriptor's file is one of the folder's
    std::int64_t size = 0;  // its size
    std::int64_t used = 0;  // the sizes of the folder's files added up
};

// Matches by device and inode rather than by path, so it does not matter under which name the file
// was opened. Anything but a regular file counts as outside.
Seen look(const std::filesystem::path& folder, int descriptor) {
    Seen seen;
    struct stat of {};
    if (::fstat(descriptor, &of) != 0 || !S_ISREG(of.st_mode)) return seen;
    std::error_code ec;
    // The error_code forms end the scan on a failure instead of throwing through the engine's C
    // code.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat entry {};
        if (::stat(it->path().c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) continue;
        seen.used += entry.st_size;
        if (entry.st_dev == of.st_dev && entry.st_ino == of.st_ino) {
            seen.inside = true;
            seen.size = entry.st_size;
        }
    }
    return seen;
}

// A write of `amount` bytes at `offset` (-1: at the descriptor's position) that `call` makes.
template <class Call>
ssize_t guarded(int descriptor, std::size_t amount, std::int64_t offset, Call&& call) {
    auto& layer = state();
    if (!layer.active.load()) return call();
    std::unique_lock lock(layer.mutex);
    const auto seen = look(layer.folder, descriptor);
    if (!seen.inside) {
        // A write to another place needs no quota check, so it does not hold up the folder's
        // writes while it runs.
        lock.unlock();
        return call();
    }
    if (layer.quota) {
        const std::int64_t at = offset >= 0 ? offset : static_cast<std::int64_t>(::lseek(descriptor, 0, SEEK_CUR));
        // Only bytes past the present end need room. In a file of 8192 bytes, writing 4096 at
        // offset 4096 grows it by 0, and at offset 8192 by 4096. With 20480 bytes used and a quota
        // of 24000, the second would make 24576 and is refused. Reaching the quota exactly is
        // allowed.
        const std::int64_t growth = std::max<std::int64_t>(0, at + static_cast<std::int64_t>(amount) - seen.size);
        if (seen.used + growth > *layer.quota) {
            ++layer.refused;
            errno = ENOSPC;
            return -1;
        }
    }
    const ssize_t wrote = call();
    // A short write counts with the bytes it really wrote, a failed one not at all.
    if (wrote > 0) layer.written += wrote;
    return wrote;
}

ssize_t quotaPwrite(int descriptor, const void* data, size_t amount, off_t offset) {
    return guarded(descriptor, amount, offset, [&] { return state().pwrite(descriptor, data, amount, offset); });
}

ssize_t quotaPwrite64(int descriptor, const void* data, size_t amount, std::int64_t offset) {
    return guarded(descriptor, amount, offset, [&] { return state().pwrite64(descriptor, data, amount, offset); });
}

ssize_t quotaWrite(int descriptor, const void* data, size_t amount) {
    // write carries no offset, so -1 makes guarded ask the descriptor for its position.
    return guarded(descriptor, amount, -1, [&] { return state().write(descriptor, data, amount); });
}

}  // namespace

QuotaFileLayer::QuotaFileLayer(std::filesystem::path folder) {
    auto& layer = state();
    if (layer.active.load()) throw std::logic_error("Another quota file layer is active");
    auto* files = sqlite3_vfs_find(nullptr);
    // The version is tested before xSetSystemCall is read, because the structure has that member
    // only from version 3 on.
    if (files == nullptr || files->iVersion < 3 || files->xSetSystemCall == nullptr) {
        throw std::runtime_error("The engine's default file layer has no system calls to replace");
    }
    {
        std::lock_guard lock(layer.mutex);
        layer.folder = std::move(folder);
        layer.quota.reset();
        layer.written = 0;
        layer.refused = 0;
        layer.files = files;
    }
    // These must be fetched before the swap; afterwards the lookup would return the replacements,
    // which would then call themselves.
    layer.pwrite = reinterpret_cast<Pwrite>(files->xGetSystemCall(files, "pwrite"));
    layer.pwrite64 = reinterpret_cast<Pwrite64>(files->xGetSystemCall(files, "pwrite64"));
    layer.write = reinterpret_cast<Write>(files->xGetSystemCall(files, "write"));
    // Only the calls the layer has: which of them it writes with depends on how the engine was built.
    const std::vector<std::pair<std::string, sqlite3_syscall_ptr>> replacements{
        {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&quotaPwrite)},
        {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&quotaPwrite64)},
        {"write", reinterpret_cast<sqlite3_syscall_ptr>(&quotaWrite)},
    };
    // Set before the first swap, so that a replacement guards from the moment it is installed.
    layer.active = true;
    for (const auto& [name, call] : replacements) {
        const auto former = files->xGetSystemCall(files, name.c_str());
        if (former == nullptr) continue;
        if (files->xSetSystemCall(files, name.c_str(), call) == SQLITE_OK) layer.replaced.emplace_back(name, former);
    }
    // The destructor does not run when a constructor throws, so the flag is cleared here to let a
    // later layer start. No call was swapped, so there is none to restore.
    if (layer.replaced.empty()) {
        layer.active = false;
        throw std::runtime_error("The engine's default file layer writes through no call this layer knows");
    }
}

// The saved function pointers stay set, so a replacement that is still running can finish its
// call.
QuotaFileLayer::~QuotaFileLayer() {
    auto& layer = state();
    for (const auto& [name, former] : layer.replaced) layer.files->xSetSystemCall(layer.files, name.c_str(), former);
    layer.replaced.clear();
    layer.active = false;
}

std::int64_t QuotaFileLayer::writtenBytes() const {
    return state().written.load();
}

// Clears the byte count only; the refused count and the quota stay as they are.
void QuotaFileLayer::resetCount() {
    state().written = 0;
}

// The lock makes a new limit take effect between two guarded writes, not in the middle of one. A
// limit below the present use deletes nothing, but then even a write that grows no file is refused
// until room is given back.
void QuotaFileLayer::limit(std::optional<std::int64_t> bytes) {
    auto& layer = state();
    std::lock_guard lock(layer.mutex);
    layer.quota = bytes;
}

// Taking the mutex keeps guarded writes out while the sizes are added up.
std::int64_t QuotaFileLayer::usedBytes() const {
    auto& layer = state();
    std::lock_guard lock(layer.mutex);
    std::int64_t used = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(layer.folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat entry {};
        if (::stat(it->path().c_str(), &entry) == 0 && S_ISREG(entry.st_mode)) used += entry.st_size;
    }
    return used;
}

std::int64_t QuotaFileLayer::refusedWrites() const {
    return state().refused.load();
}

}  // namespace qev::test
