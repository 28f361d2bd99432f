/*
 * Sends the marketplace requests through the REST client and follows the tasks they start. A
 * catalog change answers with a polling task, which can be handed to waitForCompletion; that reads
 * the task again by its id until it succeeds.
 */
#include "platform/cli/marketplace/MarketplaceApis.h"

#include <stdexcept>

#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli::marketplace {

using apiclient::RestArgs;

std::string toString(PollingTaskStatus status) {
    // Any status other than SUCCESS gives "IN_PROGRESS", so a newly added constant needs its own
    // case.
    return status == PollingTaskStatus::SUCCESS ? "SUCCESS" : "IN_PROGRESS";
}

std::optional<PollingTaskResponse> DataCatalogApi::modifyCatalogByZri(const std::string& catalogZri,
                                                                      const ModifyCatalogRequest& request) const {
    return client_.call(modifyCatalog, RestArgs().path("catalogZri", catalogZri).json(request));
}

std::optional<PollingTaskResponse> MarketplacePollingTasksApi::getPollingTaskById(const std::string& taskId) const {
    return client_.call(getPollingTask, RestArgs().path("taskId", taskId));
}

void MarketplacePollingTasksApi::waitForCompletion(const PollingTaskResponse& task, base::runtime::Clock& clock,
                                                   std::int32_t intervalSeconds, std::int32_t maxPolls) const {
    // Guards the given task and every polled answer alike, so the status comparisons below have a
    // status to look at.
    auto checked = [](const std::optional<PollingTaskResponse>& answer) {
        if (!answer || !answer->status) throw std::runtime_error("The marketplace task answer holds no status");
        return *answer;
    };
    const PollingTaskResponse first = checked(task);
    // Comes before the id check, so a finished task passes even without an id.
    if (first.status == PollingTaskStatus::SUCCESS) return;
    if (!first.id) throw std::runtime_error("The marketplace task answer holds no id");
    const std::string id = *first.id;
    // The failure test is constantly false, so the wait ends by success, an exception or the poll
    // limit. The limit is passed before the interval, the reverse of this method's own parameters;
    // both are 32-bit integers, so a swap would compile.
    PollAsyncUtil::pollAsyncAPI<PollingTaskResponse>(
        clock, first, [&](const PollingTaskResponse&) { return checked(getPollingTaskById(id)); },
        [](const PollingTaskResponse& t) { return t.status == PollingTaskStatus::SUCCESS; },
        [](const PollingTaskResponse&) { return false; }, maxPolls, intervalSeconds,
        PollAsyncUtil::RetryStrategy::CONSTANT_TIME);
}

}  // namespace ostrel::platform::cli::marketplace
