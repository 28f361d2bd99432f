#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/marketplace/model/MarketplaceRecords.h"

namespace ostrel::platform::cli::marketplace::api {

// Reads the state of a polling task.
struct MarketplacePollingTasksApi : apiclient::RestInterface {
    static inline const Declare declare{"MarketplacePollingTasksApi", ACCEPT_JSON};

    static inline const auto getPollingTask =
        declare.get<model::PollingTaskResponse>("getPollingTask", "/polling-tasks/{taskId}", path("taskId"));
};

}  // namespace ostrel::platform::cli::marketplace::api
