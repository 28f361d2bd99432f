#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <stdexcept>
#include <string>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"

namespace ostrel::platform::data::local::common::db {

// An id mounted twice (conflict: the local server answers 409).
class MountAlreadyExists : public std::runtime_error {
public:
    explicit MountAlreadyExists(std::string id) : std::runtime_error("Catalog " + id + " already exists"), id_(id) {}
    const std::string& id() const { return id_; }
    bool operator==(const MountAlreadyExists& other) const { return id_ == other.id_; }

private:
    std::string id_;
};

// The catalog file of an id exists but could not be opened (an incompatible schema version, a file that is no
// catalog database): the reason travels to the client instead of "<id> does not exist".
class MountRefused : public std::runtime_error {
public:
    MountRefused(const std::string& id, const std::string& reason)
        : std::runtime_error("Catalog " + id + " cannot be opened: " + reason), id_(id) {}
    const std::string& id() const { return id_; }

private:
    std::string id_;
};

// A put of an id whose earlier catalog was still being removed when the put's wait for that ended (conflict: the local
// server answers 409; the put may be repeated).
class MountStillRemoving : public engine::DatabaseLockTimeoutException {
public:
    explicit MountStillRemoving(const std::string& id)
        : engine::DatabaseLockTimeoutException("Catalog " + id + " is still being deleted", 0), id_(id) {}
    const std::string& id() const { return id_; }

private:
    std::string id_;
};

// The settings of the database of a mounted catalog: the mount's own, naming the catalog.
inline engine::DatabaseSettings catalogSettings(engine::DatabaseSettings settings, const std::string& id) {
    settings.catalog = id;
    return settings;
}

// The store of catalog databases by catalog id.
template <class Db>
class Mount {
public:
    using DbPtr = std::shared_ptr<Db>;
    using AlreadyExists = MountAlreadyExists;

    virtual ~Mount() = default;

    // The database of a mounted id; MountRefused when its file was refused at mounting, "<id> does not exist"
    // otherwise.
    virtual DbPtr apply(const std::string& id) {
        auto database = get(id);
        if (database) return database;
        if (auto reason = refusal(id)) throw MountRefused(id, *reason);
        throw NoSuchElementException(id + " does not exist");
    }
    // Why the catalog file of an unmounted id was refused at mounting; nothing when it was not.
    virtual std::optional<std::string> refusal(const std::string&) { return std::nullopt; }
    // Every id whose catalog file was refused at mounting, with the reason.
    virtual std::map<std::string, std::string> refusals() { return {}; }
    virtual DbPtr get(const std::string& id) = 0;
    virtual std::set<std::string> keys() = 0;
    virtual DbPtr put(const std::string& id) = 0;
    virtual bool remove(const std::string& id) = 0;
};

// A mount over a map from id to database; concrete mounts supply `create`.
template <class Db>
class MapMount : public Mount<Db> {
public:
    using typename Mount<Db>::DbPtr;

    DbPtr get(const std::string& id) override {
        std::shared_lock lock(mapMutex_);
        auto it = mounted_.find(id);
        return it == mounted_.end() ? nullptr : it->second;
    }

    std::set<std::string> keys() override {
        std::shared_lock lock(mapMutex_);
        std::set<std::string> ids;
        for (const auto& entry : mounted_) ids.insert(entry.first);
        return ids;
    }

    DbPtr put(const std::string& id) override {
        auto database = create(id);
        mount(id, database);
        return database;
    }

    bool remove(const std::string& id) override { return take(id) != nullptr; }

    // Unmounts the id; its database, null when it was not mounted.
    DbPtr take(const std::string& id) {
        std::unique_lock lock(mapMutex_);
        const auto found = mounted_.find(id);
        if (found == mounted_.end()) return nullptr;
        auto database = std::move(found->second);
        mounted_.erase(found);
        return database;
    }

    bool contains(const std::string& id) const {
        std::shared_lock lock(mapMutex_);
        return mounted_.count(id) > 0;
    }

    // Adds the pair when the id is free; otherwise AlreadyExists and the map stays as it is.
    void mount(const std::string& id, DbPtr database) {
        std::unique_lock lock(mapMutex_);
        if (!mounted_.emplace(id, std::move(database)).second) throw MountAlreadyExists(id);
    }

protected:
    // Opens or creates the database of an id.
    virtual DbPtr create(const std::string& id) = 0;

private:
    mutable std::shared_mutex mapMutex_;
    std::map<std::string, DbPtr> mounted_;
};

// The ids of catalogs taken out of a mount whose removal is not over yet (a database that closes once the reads under
// way end, files still to delete): a put of such an id waits until it is, so that a new catalog never meets what is
// left of the old one. Held shared by the mount and by what ends its removals, which may outlive the mount.
class RemovedIds {
public:
    void reserve(const std::string& id) {
        std::lock_guard lock(mutex_);
        ids_.insert(id);
    }
    // Runs `step`, then frees the id, whether or not the step failed.
    template <class Step>
    void releaseAfter(const std::string& id, Step&& step) {
        try {
            step();
        } catch (...) {
            release(id);
            throw;
        }
        release(id);
    }
    // As above, with `step` run while the mount is there (its destructor waits for a step under way) and `orphaned`
    // in its place once the mount has gone.
    template <class Step, class Orphaned>
    void releaseAfter(const std::string& id, Step&& step, Orphaned&& orphaned) {
        releaseAfter(id, [&] {
            std::shared_lock owner(ownerMutex_);
            if (orphaned_) {
                orphaned();
            } else {
                step();
            }
        });
    }
    void release(const std::string& id) {
        {
            std::lock_guard lock(mutex_);
            ids_.erase(id);
        }
        released_.notify_all();
    }
    bool reserved(const std::string& id) {
        std::lock_guard lock(mutex_);
        return ids_.count(id) > 0;
    }
    // Runs `put` with `mutex` held once no removal of the id is under way, waiting for that at most `bound`
    // (MountStillRemoving then): removals reserve their ids with `mutex` held, so that none begins between the check
    // and the put.
    template <class Mutex, class Put>
    auto putWhenFree(const std::string& id, std::chrono::milliseconds bound, Mutex& mutex, Put&& put) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                if (!released_.wait_until(lock, deadline, [&] { return !ids_.count(id); })) {
                    throw MountStillRemoving(id);
                }
            }
            std::lock_guard lock(mutex);
            if (reserved(id)) continue;  // a removal of it began meanwhile
            return put();
        }
    }
    // For the mount's destructor: waits until no removal is under way, at most `bound`, then lets the mount go (the
    // removals still under way end without it); whether none was left.
    bool awaitNone(std::chrono::milliseconds bound) {
        bool none = false;
        {
            std::unique_lock lock(mutex_);
            none = released_.wait_for(lock, bound, [&] { return ids_.empty(); });
        }
        std::unique_lock owner(ownerMutex_);
        orphaned_ = true;
        return none;
    }

private:
    std::mutex mutex_;
    std::set<std::string> ids_;
    std::condition_variable released_;
    // Held shared by a step that uses the mount, exclusively by the mount's destructor.
    std::shared_mutex ownerMutex_;
    bool orphaned_ = false;
};

}  // namespace ostrel::platform::data::local::common::db
