#include "platform/cli/commands/project/ResourceCommandUtil.h"

#include <stdexcept>
#include <string>

namespace ostrel::platform::cli::commands::project {

zri::ZRI ResourceCommandUtil::validateResourceZri(std::string_view text, std::string_view resourceType) {
    zri::ZRI parsed = zri::ZRI::fromString(text);
    const std::string_view service = resourceType == "catalog" ? std::string_view("data") : resourceType;
    if (parsed.service() != service) {
        throw std::invalid_argument("Invalid ZRI service for requested " + std::string(resourceType) +
                                    " resource : " + std::string(text));
    }
    return parsed;
}

}  // namespace ostrel::platform::cli::commands::project
