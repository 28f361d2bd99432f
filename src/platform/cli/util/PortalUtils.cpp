#include "platform/cli/util/PortalUtils.h"

#include <map>

namespace ostrel::platform::cli {

namespace {

const std::map<std::string, std::string>& portals() {
    static const std::map<std::string, std::string> byPartition{
        {"ostrel", "https://platform.ostrel.example/"},
        {"ostrel-dev", "https://stg.platform.ostrel.example/"},
        {"ostrel-cn", "https://platform.ostrel-cn.example/"},
        {"ostrel-cn-dev", "https://stg.platform.ostrel-cn.example/"},
    };
    return byPartition;
}

}  // namespace

std::optional<std::string> PortalUtils::getPortalUrl(const std::string& partition) {
    const auto found = portals().find(partition);
    if (found == portals().end()) return std::nullopt;
    return found->second;
}

}  // namespace ostrel::platform::cli
