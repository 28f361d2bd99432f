#pragma once

#include <memory>

#include "base/runtime/Runtime.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade::stddsl {

class AdminApi;
class QueryApi;
class PublishApi;

// The blocking entry for the commands: the same interfaces as the core client, each wrapped in a thin layer that
// waits for the core futures and hands streams out as blocking iterators.
//
// Defined across the facade's files: the entry and `adminApi` in DataClient.cpp; `queryApi` beside the blocking
// query interface; `publishApi` beside the blocking publish interface.
class DataClient {
public:
    explicit DataClient(base::runtime::Runtime& system);

    // The runtime's only instance.
    static DataClient& get(base::runtime::Runtime& system);

    Settings defaultSettings() const { return defaultSettings_; }
    std::shared_ptr<AdminApi> adminApi(const Settings& settings);
    std::shared_ptr<QueryApi> queryApi(const zri::ZRI& catalog, const Settings& settings);
    std::shared_ptr<PublishApi> publishApi(const zri::ZRI& catalog, const Settings& settings);
    void invalidateCache(const zri::ZRI& catalog);

    DataClientExt& delegate() const { return delegate_; }
    base::runtime::Runtime& system() const { return system_; }

private:
    base::runtime::Runtime& system_;
    DataClientExt& delegate_;
    Settings defaultSettings_;
};

}  // namespace ostrel::platform::data::client::facade::stddsl
