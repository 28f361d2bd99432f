#pragma once

#include <string_view>

#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project {

// Checks of the resource names that the resource commands take.
class ResourceCommandUtil {
public:
    // The parsed text (a parse failure travels unchanged) when its service names the resource type ("data" for
    // "catalog"); otherwise std::invalid_argument "Invalid ZRI service for requested <type> resource : <text>".
    static zri::ZRI validateResourceZri(std::string_view text, std::string_view resourceType);
};

}  // namespace ostrel::platform::cli::commands::project
