#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::cli {

// The root URL (https, ending with "/") of the platform's web portal of a resource-name partition.
class PortalUtils {
public:
    // None for a partition other than "ostrel", "ostrel-dev", "ostrel-cn" and "ostrel-cn-dev".
    static std::optional<std::string> getPortalUrl(const std::string& partition);
};

}  // namespace ostrel::platform::cli
