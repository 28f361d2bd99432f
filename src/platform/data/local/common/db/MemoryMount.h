#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/data/local/common/db/FileLikeMount.h"
#include "platform/data/local/common/db/Mount.h"

namespace ostrel::platform::data::local::common::db {

// Catalogs in named in-memory databases; starts empty. Db must offer `close(then)` as DatabaseHandle::close. A
// catalog removed leaves the mount at once and its database ends once the reads under way end; until then its id
// stays reserved (a new database of that name would be the old one), and a put of it waits, at most the settings' lock
// deadline (then MountStillRemoving).
template <class Db>
class MemoryMount : public MapMount<Db> {
public:
    using typename Mount<Db>::DbPtr;
    using Factory = std::function<DbPtr(std::shared_ptr<const engine::ProfileConfig>)>;

    MemoryMount(Factory apply, engine::Engine engine, IdValidator validator, engine::DatabaseSettings settings = {})
        : apply_(std::move(apply)), engine_(engine), validator_(std::move(validator)), settings_(std::move(settings)) {}
    // After the removals that wait for reads under way, at most the lock deadline: those still under way then end
    // without the mount.
    ~MemoryMount() override { removed_->awaitNone(settings_.lockDeadline); }

    DbPtr put(const std::string& id) override {
        return removed_->putWhenFree(id, settings_.lockDeadline, mutex_, [&] { return MapMount<Db>::put(id); });
    }

    bool remove(const std::string& id) override {
        DbPtr database;
        {
            std::lock_guard lock(mutex_);
            database = this->take(id);
            if (!database) return false;
            removed_->reserve(id);
        }
        database->close([removed = removed_, id] { removed->release(id); });
        return true;
    }

protected:
    DbPtr create(const std::string& id) override {
        validator_(id);
        return apply_(engine::ProfileConfig::apply(engine_, engine::MemoryEngineConfig{id, true},
                                                   catalogSettings(settings_, id)));
    }

private:
    Factory apply_;
    engine::Engine engine_;
    IdValidator validator_;
    engine::DatabaseSettings settings_;
    std::mutex mutex_;  // of puts and removals
    std::shared_ptr<RemovedIds> removed_ = std::make_shared<RemovedIds>();
};

}  // namespace ostrel::platform::data::local::common::db
