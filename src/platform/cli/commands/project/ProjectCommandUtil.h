#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/aaa/project/management/model/ResourceRecords.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::project {

class ProjectCommandUtil {
public:
    // The resources of the project (a ProjectsApi client), in the service's order, at most `limit` of them: pages are
    // asked for (at the service's page size) until `limit` are collected or a page carries no token.
    static std::vector<aaa::project::management::model::ResourceInProjectResponse> getProjectResources(
        const apiclient::RestClient& api, const std::string& project, const std::optional<std::string>& type,
        const std::optional<std::string>& relation, std::int32_t limit);
};

}  // namespace ostrel::platform::cli::commands::project
