#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "support/Polling.h"

namespace ostrel::platform::data::local::servertest {

// A write of the service's own catalog database held inside its transaction: `change` runs in it, then the write
// waits until it is let go (or a guard of two minutes has run out, against a hang) before it commits.
class HeldWrite {
public:
    // `unchecked`: the write's foreign keys are not enforced, as the service's own deletion of an objectstore layer.
    HeldWrite(dataservice::db::CatalogDatabase& catalog,
              const std::function<void(dataservice::db::CatalogDatabase&)>& change, bool unchecked = false)
        : thread_([this, &catalog, change, unchecked] {
              std::string failure;
              try {
                  std::optional<common::db::UncheckedForeignKeys> scope;
                  if (unchecked) scope.emplace();
                  catalog.write<void>(common::db::transactionally<void>([&](common::db::Connection&) {
                      change(catalog);
                      std::unique_lock lock(mutex_);
                      inside_ = true;
                      changed_.notify_all();
                      changed_.wait_for(lock, std::chrono::minutes(2), [this] { return released_; });
                  }));
              } catch (const std::exception& e) {
                  failure = e.what();
              }
              std::lock_guard lock(mutex_);
              failure_ = failure;
              done_ = true;
              changed_.notify_all();
          }) {}
    ~HeldWrite() { letGo(); }
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    // Whether the change was made and the write waits inside its transaction (a bounded wait).
    bool inside() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, ::support::BackgroundWorkLimit, [this] { return inside_ || done_; });
        return inside_ && !done_;
    }

    // Lets the write commit; its failure, empty when it committed.
    std::string letGo() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return failure_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool released_ = false;
    bool done_ = false;
    std::string failure_;
    std::thread thread_;
};

}  // namespace ostrel::platform::data::local::servertest
