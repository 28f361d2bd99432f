#include "platform/data/local/dataservice/db/blob/RunWriters.h"

#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <variant>

#include "base/crypto/SecureRandom.h"
#include "base/fs/LivenessLock.h"
#include "base/fs/Utf8Path.h"
#include "base/fs/WritableFolder.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

namespace {

constexpr char separator = '/';
const std::string lockSuffix = ".lock";

// This process's writers, one per folder, each with the lock it holds until the process ends. Never destroyed: a
// lock let go at exit while pieces are still written would let another process take them for a crashed writer's.
struct Writers {
    std::mutex mutex;
    std::map<std::filesystem::path, std::pair<std::string, std::unique_ptr<base::fs::LivenessLock>>> byFolder;
};

Writers& writers() {
    static auto* const all = new Writers();
    return *all;
}

// This process's writer for the folder, taking its lock first; nothing when its lock file cannot be made. The name
// is fresh, so that another process holds the file only for the instant of a check or a sweep: the lock waits for
// it rather than leave the writer unrecorded. The folder and the file are made with the mode of the catalog file
// `served`, so that a writer of another user who may write it may record its writer there and tell whether this one
// lives.
std::optional<std::string> ownWriter(const std::filesystem::path& folder, const std::filesystem::path& served) {
    auto& all = writers();
    std::lock_guard lock(all.mutex);
    if (const auto found = all.byFolder.find(folder); found != all.byFolder.end()) return found->second.first;
    const auto writer = base::crypto::randomUuid();
    std::unique_ptr<base::fs::LivenessLock> held;
    // Made again once when a clean stop of another process removed the folder, empty, meanwhile.
    for (int attempt = 0; attempt < 2 && !held; ++attempt) {
        base::fs::makeFolderFor(folder, served);
        held = base::fs::LivenessLock::acquire(folder / base::fs::pathFromUtf8(writer + lockSuffix),
                                               base::fs::LivenessLock::Contended::Wait, served);
    }
    if (!held) return std::nullopt;
    all.byFolder.emplace(folder, std::make_pair(writer, std::move(held)));
    return writer;
}

bool isOwnWriter(const std::filesystem::path& folder, const std::string& writer) {
    auto& all = writers();
    std::lock_guard lock(all.mutex);
    const auto found = all.byFolder.find(folder);
    return found != all.byFolder.end() && found->second.first == writer;
}

// The catalog's file; nothing for a catalog in memory.
std::optional<std::filesystem::path> catalogFile(const CatalogDatabase& database) {
    const auto* file = std::get_if<common::db::engine::FileEngineConfig>(&database.profileConfig().engineConfig());
    if (file == nullptr) return std::nullopt;
    return std::filesystem::absolute(base::fs::pathFromUtf8(file->path)).lexically_normal();
}

}  // namespace

std::optional<std::filesystem::path> RunWriters::writersFolder(const CatalogDatabase& database) {
    const auto file = catalogFile(database);
    if (!file) return std::nullopt;
    return file->parent_path() / base::fs::pathFromUtf8(WritersFolder);
}

std::optional<std::string> RunWriters::writerOf(const std::string& run) {
    const auto at = run.find(separator);
    if (at == std::string::npos || at == 0) return std::nullopt;
    return run.substr(0, at);
}

std::optional<std::string> RunWriters::writerFor(const CatalogDatabase& database) {
    const auto file = catalogFile(database);
    if (!file) return std::nullopt;
    return ownWriter(file->parent_path() / base::fs::pathFromUtf8(WritersFolder), *file);
}

std::string RunWriters::newRun(const CatalogDatabase& database) {
    const auto id = base::crypto::randomUuid();
    const auto writer = writerFor(database);
    return writer ? *writer + separator + id : id;
}

std::optional<bool> RunWriters::gone(const CatalogDatabase& database, const std::optional<std::string>& writer) {
    const auto folder = writersFolder(database);
    // A writer is a name in the folder, never a path: anything else names no lock.
    if (!writer || writer->empty() || writer->find_first_of("/\\:") != std::string::npos || !folder) {
        return std::nullopt;
    }
    if (isOwnWriter(*folder, *writer)) return false;
    return !base::fs::LivenessLock::held(*folder / base::fs::pathFromUtf8(*writer + lockSuffix));
}

void RunWriters::sweepGoneWriters(const std::filesystem::path& catalogFolder) noexcept {
    try {
        const auto folder =
            std::filesystem::absolute(catalogFolder).lexically_normal() / base::fs::pathFromUtf8(WritersFolder);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const auto name = base::fs::utf8FromPath(entry.path().filename());
            if (!name.ends_with(lockSuffix) || name.size() == lockSuffix.size()) continue;
            if (isOwnWriter(folder, name.substr(0, name.size() - lockSuffix.size()))) continue;
            base::fs::LivenessLock::removeIfUnheld(entry.path());
        }
    } catch (...) {
        // Left for a later start: a lock file costs nothing.
    }
}

void RunWriters::releaseAll() noexcept {
    auto& all = writers();
    std::lock_guard lock(all.mutex);
    for (auto& [folder, writer] : all.byFolder) {
        std::error_code error;
        // Removed while still held: another process never takes the file of a live writer for a gone one's.
        std::filesystem::remove(folder / base::fs::pathFromUtf8(writer.first + lockSuffix), error);
        writer.second.reset();
        std::filesystem::remove(folder, error);  // only when empty
    }
    all.byFolder.clear();
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
