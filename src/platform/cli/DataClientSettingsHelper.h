#pragma once

#include <memory>

#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/settings/Settings.h"

namespace ostrel::platform::cli {

class ExecutionContext;

// The data client of a run and the settings its interfaces are made with.
class DataClientSettingsHelper {
public:
    // The data client of the run's runtime (the runtime is created on first use).
    static data::client::facade::DataClientExt& getDataClient(ExecutionContext& context);
    // The run's settings: the data client's defaults with the run's bearer token (for the command's scope) as the
    // request signer and the run's proxy.
    static data::client::Settings getSettings(ExecutionContext& context, data::client::facade::DataClientExt& client);
    // The admin interface of the run's data client with the run's settings.
    static std::shared_ptr<data::client::facade::AdminApi> adminApi(ExecutionContext& context);
};

}  // namespace ostrel::platform::cli
