#include "platform/cli/commands/project/ProjectCommandUtil.h"

#include <algorithm>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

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

namespace {

std::string requiredText(const boost::json::value& policy, const char* key) {
    const auto* value = policy.is_object() ? policy.as_object().if_contains(key) : nullptr;
    if (!value || !value->is_string()) throw std::runtime_error("Missing required key '" + std::string(key) + "'");
    return std::string(value->as_string());
}

}  // namespace

const boost::json::array& ProjectCommandUtil::arrayAt(const boost::json::object& result, const char* key) {
    static const boost::json::array none;
    const auto* found = result.if_contains(key);
    return found && found->is_array() ? found->as_array() : none;
}

std::string ProjectCommandUtil::policyTable(const boost::json::array& policies, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    const int width = H::getFieldLength(policies, "zri", 5);
    std::string text = format.bold(H::padRight("ZRI", width)) + format.bold("type");
    for (const auto& policy : policies) {
        text += base::LINE_SEPARATOR + format.formatZri(H::padRight(requiredText(policy, "zri"), width)) +
                requiredText(policy, "type");
    }
    return text;
}

std::string ProjectCommandUtil::policyZris(const boost::json::array& policies) {
    std::string text;
    for (const auto& policy : policies) {
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += requiredText(policy, "zri");
    }
    return text;
}

std::string ProjectCommandUtil::policyShowHint(const ConsoleFormatHelper& format) {
    return std::string("Use ") + format.bold("qev project policy show <project ZRI> <policy ZRI>") +
           " to display more information about a project policy";
}

}  // namespace ostrel::platform::cli::commands::project
