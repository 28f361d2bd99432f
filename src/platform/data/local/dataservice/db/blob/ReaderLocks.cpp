#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/fs/RangeLockFile.h"
#include "base/fs/Utf8Path.h"
#include "platform/data/local/common/db/GatheredWrites.h"
#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// The keys of one folder's readers' lock file, or of one catalog in memory.
struct LockSpace {
    struct Entry {
        int readers = 0;
        bool deleting = false;
    };

    std::mutex mutex;
    std::filesystem::path file;  // empty for a catalog in memory
    std::unique_ptr<base::fs::RangeLockFile> locks;
    bool opened = false;  // whether the file was tried
    std::unordered_map<std::uint64_t, Entry> entries;
    // The ranges taken to delete the rows of their keys (ReaderLocks::tryDeleteAll), by first byte: last byte.
    std::map<std::uint64_t, std::uint64_t> ranges;

    // Whether a range taken to delete rows spans the byte.
    bool inRange(std::uint64_t byte) const {
        const auto after = ranges.upper_bound(byte);
        return after != ranges.begin() && std::prev(after)->second >= byte;
    }

    // The lock file, opened when first needed by the catalog file `catalog`, whose mode it takes where it is made;
    // null for a catalog in memory or a file that cannot be opened.
    base::fs::RangeLockFile* lockFile(const std::filesystem::path& catalog) {
        if (file.empty()) return nullptr;
        if (!opened) {
            locks = base::fs::RangeLockFile::open(file, catalog);
            opened = locks != nullptr;
        }
        return locks.get();
    }
};

namespace {

// Every space of the process; never destroyed, so that a read that ends as the process exits still finds its own.
struct Spaces {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<LockSpace>> byName;
};

Spaces& spaces() {
    static auto* const all = new Spaces();
    return *all;
}

LockSpace& spaceOf(const std::string& name, const std::filesystem::path& file) {
    auto& all = spaces();
    std::lock_guard lock(all.mutex);
    auto& space = all.byName[name];
    if (!space) {
        space = std::make_unique<LockSpace>();
        space->file = file;
    }
    return *space;
}

// A lock file made before its catalog file was widened (chmod) lacks bits of it, and a user whom only the catalog's
// new bits let in could not open it: given the catalog's bits where this process may; told once where it may not, on
// standard error whatever the log level, since only the file's owner can mend it.
void widenLikeCatalog(LockSpace& space, const std::filesystem::path& catalog) {
    using Outcome = base::fs::RangeLockFile::Widening::Outcome;
    const auto widening = base::fs::RangeLockFile::widenLike(space.file, catalog);
    if (widening.outcome != Outcome::Refused) return;
    const auto file = base::fs::utf8FromPath(space.file);
    common::db::warnOnce(
        common::db::namedLogger("com.ostrel.platform.data.local.dataservice.db.blob.ReaderLocks"),
        "narrower readers' lock file " + file,
        fmt::format("The readers' lock file {} has mode {:04o}, narrower than the catalog file {} ({:04o}), and this "
                    "process may not change it: users whom only the catalog's mode lets in cannot mark their reads "
                    "for the other servers of the folder (whose deletions may then cut them) or, where they may read "
                    "the lock file, cannot delete what their writes replaced. Its owner can give it the catalog's "
                    "mode: chmod {:04o} {}",
                    file, widening.mode, base::fs::utf8FromPath(catalog), widening.servedMode,
                    widening.mode | widening.servedMode, file));
}

std::filesystem::path catalogPath(const std::string& file) {
    return std::filesystem::absolute(base::fs::pathFromUtf8(file)).lexically_normal();
}

// The space of the lock file beside the catalog file at `path` (absolute and normal).
LockSpace& spaceBeside(const std::filesystem::path& path) {
    const auto lockFile = path.parent_path() / base::fs::pathFromUtf8(ReaderLocks::LockFile);
    return spaceOf(base::fs::utf8FromPath(lockFile), lockFile);
}

// The catalog file of the database (absolute and normal); empty for a catalog in memory.
std::filesystem::path catalogFileOf(CatalogDatabase& database) {
    const auto& engine = database.profileConfig().engineConfig();
    const auto* file = std::get_if<common::db::engine::FileEngineConfig>(&engine);
    return file != nullptr ? catalogPath(file->path) : std::filesystem::path();
}

LockSpace& spaceFor(CatalogDatabase& database, const std::filesystem::path& catalog, std::string& prefix) {
    if (!catalog.empty()) {
        prefix = base::fs::utf8FromPath(catalog.filename());
        auto& space = spaceBeside(catalog);
        widenLikeCatalog(space, catalog);
        return space;
    }
    prefix = database.db().settings().description;
    return spaceOf("memory:" + prefix, {});
}

// FNV-1a over the parts of a key, each ended by a zero byte.
std::uint64_t hashOf(std::initializer_list<const std::string*> parts) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto* part : parts) {
        for (const char c : *part) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        hash *= 1099511628211ull;
    }
    return hash;
}

ReaderLocks::Key keyOf(std::uint64_t hash) {
    constexpr auto span = base::fs::RangeLockFile::EndByte - base::fs::RangeLockFile::FirstByte;
    return {base::fs::RangeLockFile::FirstByte + hash % span};
}

}  // namespace

ReaderLocks::ReaderLocks(CatalogDatabase& database)
    : catalog_(catalogFileOf(database)), space_(spaceFor(database, catalog_, prefix_)) {}

void ReaderLocks::openBeside([[maybe_unused]] const std::string& catalog, [[maybe_unused]] bool opened) {
#ifndef _WIN32
    const auto path = catalogPath(catalog);
    // A catalog opens from no other file: none gets a lock file beside it, nor gives one its mode. A file that a
    // catalog was just opened from is one, and is not read again beside its connections.
    if (!opened && !common::db::readsAsDatabase(base::fs::utf8FromPath(path))) return;
    auto& space = spaceBeside(path);
    std::lock_guard lock(space.mutex);
    space.lockFile(path);
#endif
}

ReaderLocks::Key ReaderLocks::ofRun(const std::string& run) const {
    static const std::string kind = "run";
    return keyOf(hashOf({&prefix_, &kind, &run}));
}

ReaderLocks::Key ReaderLocks::ofParts(const std::string& layer, const std::string& id) const {
    static const std::string kind = "parts";
    return keyOf(hashOf({&prefix_, &kind, &layer, &id}));
}

std::unique_ptr<ReaderLocks::Hold> ReaderLocks::share(Key key) {
    std::lock_guard lock(space_.mutex);
    if (space_.inRange(key.byte)) return nullptr;
    auto& entry = space_.entries[key.byte];
    if (entry.deleting) return nullptr;
    if (entry.readers == 0) {
        if (auto* file = space_.lockFile(catalog_); file != nullptr && !file->tryShared(key.byte)) {
            space_.entries.erase(key.byte);
            return nullptr;
        }
    }
    ++entry.readers;
    return std::unique_ptr<Hold>(new Hold(space_, key));
}

bool ReaderLocks::Hold::release() noexcept {
    if (!std::exchange(held_, false)) return false;
    std::lock_guard lock(space_.mutex);
    const auto found = space_.entries.find(key_.byte);
    if (found == space_.entries.end() || --found->second.readers > 0) return false;
    space_.entries.erase(found);
    if (space_.locks) space_.locks->unlock(key_.byte);
    return true;
}

bool ReaderLocks::tryDelete(Key key) {
    std::lock_guard lock(space_.mutex);
    if (space_.inRange(key.byte)) return false;
    auto& entry = space_.entries[key.byte];
    if (entry.readers > 0 || entry.deleting) return false;
    if (!space_.file.empty()) {
        auto* file = space_.lockFile(catalog_);
        if (file == nullptr || !file->tryExclusive(key.byte)) {
            space_.entries.erase(key.byte);
            return false;
        }
    }
    entry.deleting = true;
    return true;
}

void ReaderLocks::release(Key key) {
    std::lock_guard lock(space_.mutex);
    const auto found = space_.entries.find(key.byte);
    if (found == space_.entries.end() || !found->second.deleting) return;
    space_.entries.erase(found);
    if (space_.locks) space_.locks->unlock(key.byte);
}

std::vector<bool> ReaderLocks::tryDeleteAll(const std::vector<Key>& keys, Taken& taken, bool& heldElsewhere) {
    std::vector<bool> took(keys.size(), false);
    heldElsewhere = false;
    if (keys.empty()) return took;
    // A catalog in memory has no lock file: each key is taken on its own, as in tryDelete.
    if (space_.file.empty()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            took[i] = tryDelete(keys[i]);
            if (took[i]) taken.keys_.push_back(keys[i]);
        }
        return took;
    }
    std::lock_guard lock(space_.mutex);
    auto* file = space_.lockFile(catalog_);
    if (file == nullptr || file->readOnly()) return took;
    // The bytes of the keys in order; the bytes this process holds (its readers, its deletions) in order, which no
    // range spans, since a lock of the same opening over them would change theirs.
    std::vector<std::uint64_t> bytes;
    bytes.reserve(keys.size());
    for (const auto& key : keys) bytes.push_back(key.byte);
    std::sort(bytes.begin(), bytes.end());
    bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> own(space_.ranges.begin(), space_.ranges.end());
    for (const auto& [byte, entry] : space_.entries) own.emplace_back(byte, byte);
    std::sort(own.begin(), own.end());
    std::vector<bool> byteTaken(bytes.size(), false);
    // Takes bytes[from..to] as one range, or splits it where that fails, down to single keys.
    const auto takeRange = [&](auto&& self, std::size_t from, std::size_t to) -> void {
        const auto first = bytes[from];
        const auto last = bytes[to];
        if (file->tryExclusive(first, last - first + 1)) {
            space_.ranges.emplace(first, last);
            taken.ranges_.emplace_back(first, last);
            for (auto i = from; i <= to; ++i) byteTaken[i] = true;
            return;
        }
        if (from == to) {
            heldElsewhere = true;
            return;
        }
        const auto middle = from + (to - from) / 2;
        self(self, from, middle);
        self(self, middle + 1, to);
    };
    // Runs of bytes between those this process holds.
    std::size_t at = 0;
    auto next = own.begin();
    while (at < bytes.size()) {
        while (next != own.end() && next->second < bytes[at]) ++next;
        if (next != own.end() && next->first <= bytes[at]) {
            ++at;  // this process holds it
            continue;
        }
        auto end = at;
        while (end + 1 < bytes.size() && (next == own.end() || bytes[end + 1] < next->first)) ++end;
        takeRange(takeRange, at, end);
        at = end + 1;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto found = std::lower_bound(bytes.begin(), bytes.end(), keys[i].byte);
        took[i] = byteTaken[static_cast<std::size_t>(found - bytes.begin())];
    }
    return took;
}

void ReaderLocks::Taken::release() noexcept {
    for (const auto& key : keys_) locks_.release(key);
    keys_.clear();
    if (ranges_.empty()) return;
    std::lock_guard lock(locks_.space_.mutex);
    for (const auto& [first, last] : ranges_) {
        locks_.space_.ranges.erase(first);
        if (locks_.space_.locks) locks_.space_.locks->unlock(first, last - first + 1);
    }
    ranges_.clear();
}

bool ReaderLocks::deleting(Key key) const {
    std::lock_guard lock(space_.mutex);
    const auto found = space_.entries.find(key.byte);
    return found != space_.entries.end() && found->second.deleting;
}

bool ReaderLocks::heldElsewhere(Key key) const {
    std::lock_guard lock(space_.mutex);
    const auto found = space_.entries.find(key.byte);
    if (found != space_.entries.end() && (found->second.readers > 0 || found->second.deleting)) return false;
    return space_.locks != nullptr && !space_.locks->readOnly();
}

void ReaderLocks::releaseAll() noexcept {
    std::map<std::filesystem::path, bool> folders;
    {
        auto& all = spaces();
        std::lock_guard lock(all.mutex);
        for (auto& [name, space] : all.byName) {
            std::lock_guard held(space->mutex);
            if (space->file.empty()) continue;
            space->locks.reset();
            space->opened = false;
            folders[space->file.parent_path()] = true;
        }
    }
    for (const auto& [folder, unused] : folders) {
        try {
            base::fs::RangeLockFile::removeIfUnused(folder / base::fs::pathFromUtf8(LockFile));
        } catch (...) {
            // left for a later stop: an unused lock file costs nothing
        }
    }
    RunWriters::releaseAll();
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
