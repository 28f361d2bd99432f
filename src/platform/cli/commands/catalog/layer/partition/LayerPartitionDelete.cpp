/*
 * Deletes the index-layer partitions that match a query and follows the deletion until it ends or
 * the time-out is used up. The command checks the catalog, starts the deletion through the publish
 * API, and keeps the returned id, which each later status request to the query API needs. How
 * often and how long it polls is planned beforehand by pollWaits, so the loop itself does no time
 * arithmetic.
 */
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionDelete.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/data/client/facade/PublishApi.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

namespace model = data::client::model;

void LayerPartitionDelete::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(catLayer_).arity(2).required().validateWith<RequiredFieldValidator>().description(
        "<catalog ZRI> <layer ID>");
    options.option("--filter", filter_)
        .required()
        .validateWith<RequiredFieldValidator>()
        .description("The query string required for Index layer");
    // Without the option, timeout_ keeps the value set by its initializer or by setTimeout.
    options.option("--timeout", timeout_)
        .validateWith<NonNegativeNumberValidator>()
        .description("The timeout duration of delete request in seconds (3600 seconds by default)");
}

std::string LayerPartitionDelete::deletePartitionsByQuery(const std::string& layerId,
                                                          data::client::facade::QueryApi& queryApi,
                                                          data::client::facade::PublishApi& publishApi,
                                                          const std::string& filter) {
    // Checked before the deletion is requested and outside the try block, so this refusal reaches
    // the caller without the "Failed to delete" wrapper.
    if (DataCommandUtil::getLayerType(queryApi, layerId) != model::LayerTypeName::Index) {
        throw std::runtime_error("Partitions can be deleted only from the index layer");
    }
    try {
        return publishApi.deleteIndex(layerId, filter).get();
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Failed to delete partition(s)"));
    }
}

// A failed request is not retried: its exception ends the polling loop in executeVerbose, although
// the deletion has already been requested.
model::DeleteIndexesStatusResponse LayerPartitionDelete::getDeleteRequestStatus(
    const std::string& layerId, data::client::facade::QueryApi& queryApi, const std::string& deleteId) {
    try {
        return queryApi.queryIndexDeleteStatus(layerId, deleteId).get();
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Failed to get delete status"));
    }
}

std::string LayerPartitionDelete::getDeleteSucceededMessage(std::int64_t count) {
    if (count >= 2) return std::to_string(count) + " partitions have been successfully deleted";
    if (count == 1) return "1 partition has been successfully deleted";
    return "No partitions have been deleted";
}

// Each entry stands for one poll and the pause after it. On the platform, 25 seconds give 10 s, 10
// s and 5 s, so polls come at about 0, 10 and 20 s; 30 seconds give 10 s, 10 s and 0. Locally, 1
// second gives 100, 200, 400 and 300 ms.
std::vector<std::chrono::milliseconds> LayerPartitionDelete::pollWaits(std::int64_t timeoutSeconds, bool local) {
    using std::chrono::milliseconds;
    // A negative time-out counts as zero, and zero gives an empty plan, so no status is requested
    // at all.
    const milliseconds timeout = std::chrono::seconds(std::max<std::int64_t>(0, timeoutSeconds));
    const milliseconds longest = std::chrono::seconds(POLLING_INTERVAL_SECONDS);
    std::vector<milliseconds> waits;
    milliseconds interval = local ? LOCAL_FIRST_POLL_INTERVAL : longest;
    for (milliseconds planned{0}; planned < timeout;) {
        // The last wait is cut to the time that is left, which also makes planned land exactly on
        // the time-out and ends the loop.
        waits.push_back(std::min(interval, timeout - planned));
        planned += waits.back();
        // Doubling stops at the longest interval: after 6400 ms comes 10000 ms, not 12800 ms.
        interval = std::min(interval * 2, longest);
    }
    // On the platform the last poll comes one whole interval before the end, and no wait follows it.
    if (!local && !waits.empty() && waits.back() == longest) waits.back() = milliseconds(0);
    return waits;
}

std::string LayerPartitionDelete::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string& layerId = catLayer_.at(1);
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const auto settings = DataClientSettingsHelper::getSettings(context, client);
    auto admin = client.adminApi(settings);
    // Must come before the deletion is started, so that a missing catalog ends the run with
    // nothing requested.
    DataCommandUtil::checkIfCatalogExists(*admin, catalog, context.console().format());
    auto queryApi = client.queryApi(catalog, settings);
    auto publishApi = client.publishApi(catalog, settings);

    const std::string deleteId = deletePartitionsByQuery(layerId, *queryApi, *publishApi, filter_);
    context.console().printDefault(WAIT_MESSAGE);

    // Each round polls first and sleeps afterwards, so a deletion that has already finished is
    // reported without any wait. A state other than the two tested here means that polling goes
    // on.
    for (const auto wait : pollWaits(timeout_, local_)) {
        const auto status = getDeleteRequestStatus(layerId, *queryApi, deleteId);
        if (status.state == SUCCEEDED) return getDeleteSucceededMessage(status.count);
        // A deletion the service gave up on fails the run, not only its line.
        if (status.state == FAILED) {
            throw std::runtime_error("Delete request failed " + status.deleteId + base::LINE_SEPARATOR +
                                     status.message);
        }
        if (wait.count() > 0) context.clock().sleepFor(wait);
    }
    // Reached when the plan runs out without a final state. This is a normal return, not an error,
    // and the deletion request is not cancelled here.
    return "Delete partitions request " + deleteId + " takes longer than " + std::to_string(timeout_) +
           " seconds. Please try again later with longer timeout";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
