#include "platform/cli/commands/project/ProjectCommandUtil.h"

#include <set>

#include "platform/cli/aaa/project/management/api/ProjectsApi.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::ResourceInProjectResponse;

std::vector<ResourceInProjectResponse> ProjectCommandUtil::getProjectResources(
    const apiclient::RestClient& api, const std::string& project, const std::optional<std::string>& type,
    const std::optional<std::string>& relation, std::int32_t limit) {
    std::vector<ResourceInProjectResponse> resources;
    std::optional<std::string> pageToken;
    std::set<std::string> seenTokens;
    do {
        const auto page = ProjectsApi::listProjectResources(api, project, type, relation, std::nullopt, pageToken);
        if (!page) break;
        if (page->items) resources.insert(resources.end(), page->items->begin(), page->items->end());
        pageToken = page->pageToken;
        // A token handed back twice would page forever.
        if (pageToken && !seenTokens.insert(*pageToken).second) break;
    } while (pageToken && resources.size() < static_cast<std::size_t>(limit));
    if (limit >= 0 && resources.size() > static_cast<std::size_t>(limit)) resources.resize(limit);
    return resources;
}

}  // namespace ostrel::platform::cli::commands::project
