#pragma once

#include <optional>
#include <string>

#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli {

// The root URL (https, ending with "/") of the platform's web portal of a resource-name partition.
class PortalUtils {
public:
    // The portal of the partition of the run's credentials.
    static std::optional<std::string> getPortalUrl(ExecutionContext& context);
    // None for a partition other than "ostrel", "ostrel-dev", "ostrel-cn" and "ostrel-cn-dev".
    static std::optional<std::string> getPortalUrl(const std::string& partition);
};

}  // namespace ostrel::platform::cli
