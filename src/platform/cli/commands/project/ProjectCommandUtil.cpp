#include "platform/cli/commands/project/ProjectCommandUtil.h"

#include <algorithm>

#include "platform/cli/aaa/project/management/api/ProjectsApi.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::ResourceInProjectResponse;

std::vector<ResourceInProjectResponse> ProjectCommandUtil::getProjectResources(
    const apiclient::RestClient& api, const std::string& project, const std::optional<std::string>& type,
    const std::optional<std::string>& relation, std::int32_t limit) {
    return collectItems<aaa::project::management::model::ResourceInProjectListWithPageToken>(
        [&](const std::optional<std::string>& pageToken) {
            return ProjectsApi::listProjectResources(api, project, type, relation, std::nullopt, pageToken);
        },
        static_cast<std::size_t>(std::max<std::int32_t>(limit, 0)));
}

}  // namespace ostrel::platform::cli::commands::project
