/*
 * Waits for a marketplace task by reading it repeatedly over the given client. The task passed in
 * is examined first, and requests are made only if it is unfinished and has an id.
 */
#include "platform/cli/marketplace/MarketplaceTasks.h"

#include <stdexcept>
#include <string>

#include "platform/cli/marketplace/api/MarketplacePollingTasksApi.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli::marketplace {

using model::PollingTaskResponse;
using model::PollingTaskStatus;

void waitForCompletion(const apiclient::RestClient& pollingTasks, const PollingTaskResponse& task,
                       base::runtime::Clock& clock, std::int32_t intervalSeconds, std::int32_t maxPolls) {
    auto checked = [](const std::optional<PollingTaskResponse>& answer) {
        if (!answer || !answer->status) throw std::runtime_error("The marketplace task answer holds no status");
        return *answer;
    };
    const PollingTaskResponse first = checked(task);
    if (first.status == PollingTaskStatus::SUCCESS) return;
    if (!first.id) throw std::runtime_error("The marketplace task answer holds no id");
    // Taken once from the first task, so later answers need a status but no id.
    const std::string id = *first.id;
    // Nothing counts as a failed task here. With the defaults, 150 polls at a constant 2 seconds,
    // the wait gives up after roughly 300 seconds.
    PollAsyncUtil::pollAsyncAPI<PollingTaskResponse>(
        clock, first,
        [&](const PollingTaskResponse&) {
            return checked(api::MarketplacePollingTasksApi::getPollingTask(pollingTasks, id));
        },
        [](const PollingTaskResponse& t) { return t.status == PollingTaskStatus::SUCCESS; },
        [](const PollingTaskResponse&) { return false; }, maxPolls, intervalSeconds,
        PollAsyncUtil::RetryStrategy::CONSTANT_TIME);
}

}  // namespace ostrel::platform::cli::marketplace
