#pragma once

#include <cstdint>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/marketplace/model/MarketplaceRecords.h"

namespace base::runtime {
class Clock;
}  // namespace base::runtime

namespace ostrel::platform::cli::marketplace {

// Follows the task over the polling tasks interface until its status is SUCCESS: polls every `intervalSeconds` on
// the clock, at most `maxPolls` times (AsynchronousPollTimeoutException when it stays in progress); an answer
// without status or id fails with "The marketplace task answer holds no status" or "... no id".
void waitForCompletion(const apiclient::RestClient& pollingTasks, const model::PollingTaskResponse& task,
                       base::runtime::Clock& clock, std::int32_t intervalSeconds = 2, std::int32_t maxPolls = 150);

}  // namespace ostrel::platform::cli::marketplace
