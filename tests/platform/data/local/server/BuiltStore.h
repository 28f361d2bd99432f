#pragma once

#include <future>
#include <memory>
#include <stdexcept>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "support/Polling.h"

namespace ostrel::platform::data::local::servertest {

// The catalog store of a local service, handed to the test as the service builds it (its builder given to the
// service: Bootstrap's own).
class BuiltStore {
public:
    dataservice::server::Bootstrap::StoreBuilder builder() {
        return [this](const dataservice::server::LocalDataServiceConfig& config) {
            auto store = dataservice::server::Bootstrap::catalogStoreOf(config);
            built_.set_value(store);
            return store;
        };
    }

    // The store once built (a bounded wait, against a hang).
    std::shared_ptr<dataservice::db::CatalogMount> get() {
        auto built = built_.get_future();
        if (built.wait_for(::support::BackgroundWorkLimit) != std::future_status::ready) {
            throw std::runtime_error("the catalog store was not built");
        }
        return built.get();
    }

private:
    std::promise<std::shared_ptr<dataservice::db::CatalogMount>> built_;
};

}  // namespace ostrel::platform::data::local::servertest
