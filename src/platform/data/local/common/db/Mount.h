#pragma once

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
// left of the old one.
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
    // Runs `put` with `mutex` held once no removal of the id is under way: removals reserve their ids with `mutex`
    // held, so that none begins between the check and the put.
    template <class Mutex, class Put>
    auto putWhenFree(const std::string& id, Mutex& mutex, Put&& put) {
        while (true) {
            {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [&] { return !ids_.count(id); });
            }
            std::lock_guard lock(mutex);
            if (reserved(id)) continue;  // a removal of it began meanwhile
            return put();
        }
    }
    // Waits until no removal is under way: what ends one refers to its mount.
    void awaitNone() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return ids_.empty(); });
    }

private:
    std::mutex mutex_;
    std::set<std::string> ids_;
    std::condition_variable released_;
};

}  // namespace ostrel::platform::data::local::common::db
