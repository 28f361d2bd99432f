#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"
#include "platform/cli/marketplace/MarketplaceRecords.h"

namespace base::runtime {
class Clock;
}  // namespace base::runtime

namespace ostrel::platform::cli::marketplace {

// Changes the marketplace settings of a catalog; the catalog ZRI travels as one percent-encoded path segment.
class DataCatalogApi {
public:
    static inline const apiclient::Operation<PollingTaskResponse> modifyCatalog{
        {"DataCatalogApi",
         "modifyCatalog",
         {"String", "ModifyCatalogRequest"},
         "PATCH",
         "/catalogs/{catalogZri}",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};

    explicit DataCatalogApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<PollingTaskResponse> modifyCatalogByZri(const std::string& catalogZri,
                                                          const ModifyCatalogRequest& request) const;

private:
    apiclient::RestClient client_;
};

// Reads the state of a polling task.
class MarketplacePollingTasksApi {
public:
    static inline const apiclient::Operation<PollingTaskResponse> getPollingTask{{"MarketplacePollingTasksApi",
                                                                                  "getPollingTask",
                                                                                  {"String"},
                                                                                  "GET",
                                                                                  "/polling-tasks/{taskId}",
                                                                                  {{"Accept", "application/json"}}}};

    explicit MarketplacePollingTasksApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<PollingTaskResponse> getPollingTaskById(const std::string& taskId) const;

    // Follows the task until its status is SUCCESS: polls every `intervalSeconds` on the clock, at most `maxPolls`
    // times (AsynchronousPollTimeoutException when it stays in progress); an answer without status or id fails with
    // "The marketplace task answer holds no status" or "... no id".
    void waitForCompletion(const PollingTaskResponse& task, base::runtime::Clock& clock,
                           std::int32_t intervalSeconds = 2, std::int32_t maxPolls = 150) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::marketplace
