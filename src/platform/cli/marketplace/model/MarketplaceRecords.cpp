#include "platform/cli/marketplace/model/MarketplaceRecords.h"

namespace ostrel::platform::cli::marketplace::model {

std::string toString(PollingTaskStatus status) {
    return status == PollingTaskStatus::SUCCESS ? "SUCCESS" : "IN_PROGRESS";
}

}  // namespace ostrel::platform::cli::marketplace::model
