#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "base/watch/FolderWatcher.h"
#include "platform/data/local/common/db/FileLikeMount.h"

namespace ostrel::platform::data::local::common::db {

// The catalogs of a folder of the file system, one database file per catalog, following the folder's changes.
// Db must offer `close(then, wait)` as DatabaseHandle::close: no action runs on it any more, its write-ahead log is
// folded into the file, then `then` runs; reads under way are not waited for, and get to their end first.
// A catalog leaves the mount under the folder's lock and is closed after the lock is released. One that the mount
// removes has its files deleted after its close, once its reads under way have ended (on the thread of the last);
// until then its id stays reserved: a put of it waits, at most the settings' lock deadline (then MountStillRemoving),
// and a listing of the folder does not mount its files again.
// One whose file went beside the mount is closed without waiting for anything, so that the request that found it gone
// waits for nothing, and its side files go at once (where no new file took its place).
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
    // After the removals that wait for reads under way, at most the lock deadline: those still under way then delete
    // their files once their reads end, without the mount.
    ~FolderMount() override {
        if (!removed_->awaitNone(settings_.lockDeadline)) {
            this->logger()->warn("Catalogs of {} still being deleted as the mount goes: their files go later",
                                 this->thePath());
        }
    }

    // Creates the folder, starts watching it and mounts its catalogs: watching first, so that a file appearing
    // during the listing (or still being written then) is seen again.
    void initFolder() {
        locked([this](Removals& removals) {
            std::filesystem::create_directories(folder_);
            watcher_ = base::watch::FolderWatcher::create(folder_, watchMode_);
            listFolder(removals);
        });
    }

    const std::filesystem::path& folder() const { return folder_; }

    // A catalog file refused at mounting is tried again by a lookup of its id, at most once every `refusalRetry`:
    // what refused it (a write-ahead log that this user may not make, which the owner's open makes) may be gone
    // without a change of the folder to notice.
    static constexpr std::chrono::seconds refusalRetry{1};

    DbPtr get(const std::string& id) override {
        sync();
        if (auto database = MapMount<Db>::get(id)) return database;
        if (!dueAgain(id)) return nullptr;
        locked([&](Removals&) {
            if (dueAgain(id)) mountFound(id);
        });
        return MapMount<Db>::get(id);
    }

    std::set<std::string> keys() override {
        sync();
        return MapMount<Db>::keys();
    }

    // Waits while an earlier catalog of the id is still being removed, at most the lock deadline.
    DbPtr put(const std::string& id) override {
        return removed_->putWhenFree(id, settings_.lockDeadline, mutex_, [&] {
            auto database = MapMount<Db>::put(id);
            this->forgetRefusal(id);
            return database;
        });
    }

    // Unmounts the catalog, closes its database (no action runs on it any more, its log is folded into the main
    // file), then deletes the main file first and the side files after it: a deletion that fails half-way leaves
    // either the whole catalog or no catalog behind. Returns at once when reads of the catalog are under way: the
    // rest follows the end of the last (a failure of it is then logged).
    bool remove(const std::string& id) override {
        bool removed = false;
        locked([&](Removals& removals) { removed = detach(id, false, removals); });
        return removed;
    }

    // Mounts the catalog files that appeared and unmounts those that vanished since the last listing.
    void fullSync() {
        locked([this](Removals& removals) { listFolder(removals); });
    }

protected:
    DbPtr create(const std::string& id) override {
        this->validateId(id);
        const auto path = this->idToPath(id, this->extension());
        if (!std::filesystem::exists(base::fs::pathFromUtf8(path))) {
            // Side files left behind by an earlier catalog of this id must not be applied to a new file.
            for (const auto& extension : this->additionalExtensions()) deleteFile(this->idToPath(id, extension));
        }
        return apply_(engine::ProfileConfig::apply(this->engine(), engine::FileEngineConfig{path, true},
                                                   catalogSettings(settings_, id)));
    }

    // Deletes one file if it exists; throws when it cannot.
    virtual void deleteFile(const std::string& path) { std::filesystem::remove(base::fs::pathFromUtf8(path)); }

    // Drains the pending notices of the folder.
    void sync() {
        locked([this](Removals& removals) { drainNotices(removals); });
    }

private:
    // A catalog taken out of the mount, with its database; `gone` when its file went beside the mount.
    struct Removal {
        std::string id;
        DbPtr database;
        bool gone = false;
    };
    using Removals = std::vector<Removal>;

    // Runs `step` under the folder's lock, then closes the catalogs it took out of the mount (and deletes their files)
    // with the lock released. A failure of the step is thrown after that.
    template <class Step>
    void locked(Step&& step) {
        Removals removals;
        std::exception_ptr failure;
        {
            std::lock_guard lock(mutex_);
            try {
                step(removals);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        finishRemovals(removals);
        if (failure) std::rethrow_exception(failure);
    }

    // Takes the catalog out of the mount and reserves its id; whether it was mounted. Called with the lock held.
    bool detach(const std::string& id, bool gone, Removals& removals) {
        auto database = MapMount<Db>::take(id);
        if (!database) return false;
        removed_->reserve(id);
        removals.push_back(Removal{id, std::move(database), gone});
        return true;
    }

    // Closes each catalog and deletes its files, freeing its id once that is over, failed or not; the first failure
    // is thrown once every one was tried. Called without the lock.
    void finishRemovals(Removals& removals) {
        std::exception_ptr failure;
        for (auto& removal : removals) {
            try {
                if (removal.gone) {
                    removed_->releaseAfter(removal.id, [&] { endGone(removal); });
                } else {
                    std::vector<std::string> paths{this->idToPath(removal.id, this->extension())};
                    for (const auto& extension : this->additionalExtensions())
                        paths.push_back(this->idToPath(removal.id, extension));
                    // May run once the mount has gone (see the destructor): then without it.
                    const auto files = [this, removed = removed_, id = removal.id, paths = std::move(paths)] {
                        removed->releaseAfter(
                            id,
                            [&] {
                                for (const auto& path : paths) deleteFile(path);
                            },
                            [&] {
                                for (const auto& path : paths) std::filesystem::remove(base::fs::pathFromUtf8(path));
                            });
                    };
                    removal.database->close(files, true);
                }
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

    // A catalog whose file went: its reads under way go on from the file they began on, and its side files go now,
    // unless a new file took the place of the old.
    void endGone(const Removal& removal) {
        removal.database->close(nullptr, false);
        std::error_code missing;
        if (std::filesystem::exists(base::fs::pathFromUtf8(this->idToPath(removal.id, this->extension())), missing)) {
            return;
        }
        for (const auto& extension : this->additionalExtensions()) deleteFile(this->idToPath(removal.id, extension));
    }

    // Mounts the catalog of a file found in the folder, unless it is mounted or its id still being removed (its
    // files are about to go). Called with the lock held.
    void mountFound(const std::string& id) {
        if (!this->contains(id) && !removed_->reserved(id)) this->tryPut(id, settings_.currentTime());
    }

    // Whether the file of the id was refused at least `refusalRetry` ago.
    bool dueAgain(const std::string& id) {
        const auto refused = this->refusedAt(id);
        return refused && settings_.currentTime() - *refused >= refusalRetry;
    }

    // The full listing; called with the lock held.
    void listFolder(Removals& removals) {
        // The mounted ones as they stand: the listing below is what counts, and a watcher by change time would
        // report the change it is syncing again.
        const auto mountedIds = MapMount<Db>::keys();
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (auto id = this->maybeExtractId(base::fs::utf8FromPath(entry.path().filename()))) found.insert(*id);
        }
        for (const auto& id : found)
            if (!mountedIds.count(id)) mountFound(id);
        for (const auto& id : mountedIds)
            if (!found.count(id)) detach(id, true, removals);
        for (const auto& id : this->refusedIds())
            if (!found.count(id)) this->forgetRefusal(id);
    }

    // The pending notices; called with the lock held.
    void drainNotices(Removals& removals) {
        if (!watcher_) return;
        std::set<std::string> added, removed;
        auto poll = watcher_->poll();
        for (const auto& event : poll.events) {
            using Kind = base::watch::FolderEvent::Kind;
            if (event.kind == Kind::Changed) {
                listFolder(removals);
                continue;
            }
            if (event.kind == Kind::Overflow) {
                this->logger()->debug("Overflow event while watching folder {}. Full syncing.", this->thePath());
                listFolder(removals);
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
        for (const auto& id : added) mountFound(id);
        for (const auto& id : removed) {
            this->forgetRefusal(id);
            if (this->contains(id)) {
                this->logger()->warn("Catalog file no longer exists: {}", id);
                detach(id, true, removals);
            }
        }
    }

    Factory apply_;
    std::filesystem::path folder_;
    engine::DatabaseSettings settings_;
    base::watch::FolderWatchMode watchMode_;
    std::recursive_mutex mutex_;
    std::unique_ptr<base::watch::FolderWatcher> watcher_;
    // The ids reserved until their removal is over; its lock is taken after mutex_, never before it.
    std::shared_ptr<RemovedIds> removed_ = std::make_shared<RemovedIds>();
};

}  // namespace ostrel::platform::data::local::common::db
