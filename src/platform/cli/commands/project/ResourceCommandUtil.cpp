#include "platform/cli/commands/project/ResourceCommandUtil.h"

#include <stdexcept>
#include <string>

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::project {

namespace model = aaa::project::management::model;

zri::ZRI ResourceCommandUtil::validateResourceZri(std::string_view text, std::string_view resourceType) {
    zri::ZRI parsed = zri::ZRI::fromString(text);
    // A catalog's service is "data", exactly; any other service names its resource type, letter case ignored, and
    // one that names none fails as the type's lookup does ("Unexpected value '<service>'").
    const bool belongs = resourceType == "catalog"
                             ? parsed.service() == "data"
                             : base::text::enumText(model::typeFromValue(parsed.service())) == resourceType;
    if (!belongs) {
        throw std::invalid_argument("Invalid ZRI service for requested " + std::string(resourceType) +
                                    " resource : " + std::string(text));
    }
    return parsed;
}

std::vector<aaa::project::management::model::DetailedLinkableResource> ResourceCommandUtil::getLinkableResources(
    const apiclient::RestClient& api, const std::string& resource, std::int32_t limit) {
    using Api = aaa::project::management::api::ResourceInfoAndManagementApi;
    if (limit < 0) throw std::invalid_argument("The limit must not be negative (found " + std::to_string(limit) + ")");
    return ProjectCommandUtil::collectItems<aaa::project::management::model::LinkableResourceList>(
        [&](const std::optional<std::string>& pageToken) {
            Api::QueryMap query;
            // Encoded, so that a token cannot add query keys of its own.
            if (pageToken) query["pageToken"] = *apiclient::encodeQueryValue(pageToken);
            return Api::getListOfWaysResourceIsLinkable.withQuery(api, resource, query);
        },
        static_cast<std::size_t>(limit));
}

const std::string& ResourceCommandUtil::requirePathSegment(const std::string& value, std::string_view what) {
    if (value == "." || value == "..") {
        throw std::invalid_argument("Invalid " + std::string(what) + " '" + value +
                                    "': a dot segment cannot name a resource");
    }
    return value;
}

std::string ResourceCommandUtil::allowedActionsText(const std::optional<std::vector<std::string>>& actions) {
    return base::text::join(actions.value_or(std::vector<std::string>{}), ",");
}

}  // namespace ostrel::platform::cli::commands::project
