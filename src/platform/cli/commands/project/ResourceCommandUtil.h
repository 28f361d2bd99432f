#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/aaa/project/management/model/LinkableResourceRecords.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::project {

// Checks of the resource names that the resource commands take.
class ResourceCommandUtil {
public:
    // The parsed text (a parse failure travels unchanged) when its service names the resource type ("data" for
    // "catalog", exactly; any other in any letter case); a service that names no resource type fails with
    // std::invalid_argument "Unexpected value '<service>'", one that names another with "Invalid ZRI service for
    // requested <type> resource : <text>".
    static zri::ZRI validateResourceZri(std::string_view text, std::string_view resourceType);

    // The link availabilities of the resource (a ResourceInfoAndManagementApi client), at most `limit` of them: the
    // first page at the service's page size, then the next pages while fewer are collected and a page names one.
    static std::vector<aaa::project::management::model::DetailedLinkableResource> getLinkableResources(
        const apiclient::RestClient& api, const std::string& resource, std::int32_t limit);

    // The value that goes into a request path as typed: "." and ".." are refused (std::invalid_argument naming
    // `what`), since a path made of them would name another resource.
    static const std::string& requirePathSegment(const std::string& value, std::string_view what);

    // The allowed actions of a record, joined by commas ("" when none).
    static std::string allowedActionsText(const std::optional<std::vector<std::string>>& actions);
};

}  // namespace ostrel::platform::cli::commands::project
