#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/data/client/model/IndexValue.h"

namespace ostrel::platform::data::client::facade {
class PublishApi;
class QueryApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// "catalog layer partition delete <catalog ZRI> <layer ID> --filter <query>": deletes the entries of an index layer
// that match the query, then follows the deletion on the platform until it ends or the time-out runs out, polling
// every POLLING_INTERVAL_SECONDS on the run's clock; the local service settles at once, so its polls start at
// LOCAL_FIRST_POLL_INTERVAL and double up to that interval.
class LayerPartitionDelete final : public TextCommand {
public:
    static constexpr std::int64_t POLLING_INTERVAL_SECONDS = 10;
    static constexpr std::chrono::milliseconds LOCAL_FIRST_POLL_INTERVAL{100};
    static constexpr std::int64_t DEFAULT_TIMEOUT = 3600;
    static constexpr const char* SUCCEEDED = "Succeeded";
    static constexpr const char* FAILED = "Failed";
    static constexpr const char* WAIT_MESSAGE =
        "Please wait while the partitions are deleted. This may take several minutes";

    explicit LayerPartitionDelete(bool local = false) : local_(local) {}

    std::string getDescription() const override { return "Deletes a partition from the index layer"; }
    std::string executeVerbose(ExecutionContext& context) override;
    ClientConfigurationMode getClientConfigurationMode() const override {
        return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
    }

    // The group presets the time-out.
    void setTimeout(std::int64_t seconds) { timeout_ = seconds; }

    // Checks that the layer is an index layer and starts the deletion; the delete request id.
    static std::string deletePartitionsByQuery(const std::string& layerId, data::client::facade::QueryApi& queryApi,
                                               data::client::facade::PublishApi& publishApi, const std::string& filter);
    // One status request.
    static data::client::model::DeleteIndexesStatusResponse getDeleteRequestStatus(
        const std::string& layerId, data::client::facade::QueryApi& queryApi, const std::string& deleteId);
    // "<n> partitions have been successfully deleted", "1 partition has been successfully deleted" or
    // "No partitions have been deleted".
    static std::string getDeleteSucceededMessage(std::int64_t count);
    // The waits that follow the status polls within `timeoutSeconds`, one per poll, summing to the time-out.
    static std::vector<std::chrono::milliseconds> pollWaits(std::int64_t timeoutSeconds, bool local);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::string filter_;
    std::int64_t timeout_ = DEFAULT_TIMEOUT;
    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
