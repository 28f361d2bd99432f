#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Mount.h"

namespace ostrel::platform::data::local::common::db {

// A chain of mounts: found in the first member that has the id, created in the put mount.
template <class Db>
class MultiMount : public Mount<Db> {
public:
    using typename Mount<Db>::DbPtr;
    using MountPtr = std::shared_ptr<Mount<Db>>;

    MultiMount(std::vector<MountPtr> mounts, MountPtr putMount)
        : mounts_(std::move(mounts)), putMount_(std::move(putMount)) {
        if (!putMount_ || std::find(mounts_.begin(), mounts_.end(), putMount_) == mounts_.end()) {
            throw std::invalid_argument("requirement failed: putMount must be included in the sequence of mounts");
        }
    }

    DbPtr get(const std::string& id) override {
        for (const auto& mount : mounts_)
            if (auto database = mount->get(id)) return database;
        return nullptr;
    }

    std::optional<std::string> refusal(const std::string& id) override {
        for (const auto& mount : mounts_)
            if (auto reason = mount->refusal(id)) return reason;
        return std::nullopt;
    }

    std::map<std::string, std::string> refusals() override {
        std::map<std::string, std::string> all;
        for (const auto& mount : mounts_) all.merge(mount->refusals());  // the first member's reason stands
        return all;
    }

    std::set<std::string> keys() override {
        std::set<std::string> ids;
        for (const auto& mount : mounts_) {
            auto memberIds = mount->keys();
            ids.insert(memberIds.begin(), memberIds.end());
        }
        return ids;
    }

    // No lock of its own: the put mount refuses an id it holds, and its wait for an id still being removed must not
    // hold up the puts of other ids.
    DbPtr put(const std::string& id) override {
        if (get(id)) throw MountAlreadyExists(id);
        return putMount_->put(id);
    }

    bool remove(const std::string& id) override {
        for (const auto& mount : mounts_)
            if (mount->remove(id)) return true;
        return false;
    }

    const std::vector<MountPtr>& mounts() const { return mounts_; }
    const MountPtr& putMount() const { return putMount_; }

private:
    std::vector<MountPtr> mounts_;
    MountPtr putMount_;
};

}  // namespace ostrel::platform::data::local::common::db
