#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/watch/FolderWatcher.h"
#include "platform/data/local/common/db/FileLikeMount.h"

namespace ostrel::platform::data::local::common::db {

// The catalogs of a folder of the file system, one database file per catalog, following the folder's changes.
// Db must offer `close()`: no action runs on it any more and its write-ahead log is folded into the file.
template <class Db>
class FolderMount : public FileLikeMount<Db> {
public:
    using typename Mount<Db>::DbPtr;
    using Factory = std::function<DbPtr(std::shared_ptr<const engine::ProfileConfig>)>;

    FolderMount(Factory apply, engine::Engine engine, std::filesystem::path folder, IdValidator validator,
                engine::DatabaseSettings settings = {}, std::string loggerName = "FolderMount",
                base::watch::FolderWatchMode watchMode = base::watch::FolderWatchMode::Notices)
        : FileLikeMount<Db>(engine, base::fs::utf8FromPath(folder.generic_u8string()), std::move(validator),
                            std::move(loggerName)),
          apply_(std::move(apply)),
          folder_(std::move(folder)),
          settings_(std::move(settings)),
          watchMode_(watchMode) {
        initFolder();
    }

    // Creates the folder, starts watching it and mounts its catalogs: watching first, so that a file appearing
    // during the listing (or still being written then) is seen again.
    void initFolder() {
        std::lock_guard lock(mutex_);
        std::filesystem::create_directories(folder_);
        watcher_ = base::watch::FolderWatcher::create(folder_, watchMode_);
        fullSync();
    }

    const std::filesystem::path& folder() const { return folder_; }

    DbPtr get(const std::string& id) override {
        sync();
        return MapMount<Db>::get(id);
    }

    std::set<std::string> keys() override {
        sync();
        return MapMount<Db>::keys();
    }

    DbPtr put(const std::string& id) override {
        std::lock_guard lock(mutex_);
        auto database = MapMount<Db>::put(id);
        this->forgetRefusal(id);
        return database;
    }

    // Unmounts the catalog, closes its database (no action runs on it any more, its log is folded into the main
    // file), then deletes the main file first and the side files after it: a deletion that fails half-way leaves
    // either the whole catalog or no catalog behind.
    bool remove(const std::string& id) override {
        std::lock_guard lock(mutex_);
        auto database = MapMount<Db>::get(id);
        if (!MapMount<Db>::remove(id)) return false;
        if (database) database->close();
        deleteFile(this->idToPath(id, this->extension()));
        for (const auto& extension : this->additionalExtensions()) deleteFile(this->idToPath(id, extension));
        return true;
    }

    // Mounts the catalog files that appeared and unmounts those that vanished since the last listing.
    void fullSync() {
        std::lock_guard lock(mutex_);
        // The mounted ones as they stand: the listing below is what counts, and a watcher by change time would
        // report the change it is syncing again.
        const auto mountedIds = MapMount<Db>::keys();
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (auto id = this->maybeExtractId(base::fs::utf8FromPath(entry.path().filename()))) found.insert(*id);
        }
        for (const auto& id : found)
            if (!mountedIds.count(id)) this->tryPut(id);
        for (const auto& id : mountedIds)
            if (!found.count(id)) remove(id);
        for (const auto& id : this->refusedIds())
            if (!found.count(id)) this->forgetRefusal(id);
    }

protected:
    DbPtr create(const std::string& id) override {
        this->validateId(id);
        const auto path = this->idToPath(id, this->extension());
        if (!std::filesystem::exists(base::fs::pathFromUtf8(path))) {
            // Side files left behind by an earlier catalog of this id must not be applied to a new file.
            for (const auto& extension : this->additionalExtensions()) deleteFile(this->idToPath(id, extension));
        }
        return apply_(engine::ProfileConfig::apply(this->engine(), engine::FileEngineConfig{path, true}, settings_));
    }

    // Deletes one file if it exists; throws when it cannot.
    virtual void deleteFile(const std::string& path) { std::filesystem::remove(base::fs::pathFromUtf8(path)); }

    // Drains the pending notices of the folder.
    void sync() {
        std::lock_guard lock(mutex_);
        if (!watcher_) return;
        std::set<std::string> added, removed;
        auto poll = watcher_->poll();
        for (const auto& event : poll.events) {
            using Kind = base::watch::FolderEvent::Kind;
            if (event.kind == Kind::Changed) {
                fullSync();
                continue;
            }
            if (event.kind == Kind::Overflow) {
                this->logger()->debug("Overflow event while watching folder {}. Full syncing.", this->thePath());
                fullSync();
                continue;
            }
            auto id = this->maybeExtractId(event.name);
            if (!id) continue;
            if (event.kind == Kind::Created) {
                added.insert(*id);
                removed.erase(*id);
            } else {
                removed.insert(*id);
                added.erase(*id);
            }
        }
        // Files still held open by kept connections can delay the folder's own removal notice: a folder gone
        // behind its notices is as invalid.
        std::error_code missing;
        if (!poll.valid || (!poll.events.empty() && !std::filesystem::is_directory(folder_, missing))) {
            watcher_.reset();
            throw std::invalid_argument("requirement failed: Folder " + this->thePath() + " is invalid");
        }
        for (const auto& id : added)
            if (!this->contains(id)) this->tryPut(id);
        for (const auto& id : removed) {
            this->forgetRefusal(id);
            if (this->contains(id)) {
                this->logger()->warn("Catalog file no longer exists: {}", id);
                remove(id);
            }
        }
    }

private:
    Factory apply_;
    std::filesystem::path folder_;
    engine::DatabaseSettings settings_;
    base::watch::FolderWatchMode watchMode_;
    std::recursive_mutex mutex_;
    std::unique_ptr<base::watch::FolderWatcher> watcher_;
};

}  // namespace ostrel::platform::data::local::common::db
