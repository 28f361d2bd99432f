#include "platform/cli/commands/project/Show.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::ProjectResponse;

namespace {

constexpr int LABEL_WIDTH = 35;

std::string textOf(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

}  // namespace

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    const std::string& project = params_.at(0);
    const ProjectResponse found = ProjectsApi::getProject(client, project).value_or(ProjectResponse{});
    const auto settings = ProjectsApi::getProjectSettings(client, project);
    if (!settings || !settings->scopeAccess) {
        throw std::runtime_error("The settings of project " + project + " name no known scope access");
    }
    boost::json::object result = toJSON(found);
    result["scopeAccess"] = std::string(base::text::enumText(*settings->scopeAccess));
    boost::json::array policies;
    for (const auto& policy : settings->defaultNewMemberProjectPolicies.value_or(std::vector<std::string>{})) {
        policies.emplace_back(policy);
    }
    result["defaultNewMemberProjectPolicies"] = std::move(policies);
    return result;
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string ls = base::LINE_SEPARATOR;
    const auto label = [&](const char* text) { return format.bold(ConsoleFormatHelper::padRight(text, LABEL_WIDTH)); };
    std::string text = "Details of the project:" + ls;
    text += label("ID ") + textOf(result, "id") + ls;
    text += label("name ") + textOf(result, "name") + ls;
    text += label("description ") + textOf(result, "description") + ls;
    text += label("ZRI ") + format.formatZri(textOf(result, "zri")) + ls;
    text += label("scopeAccess ") + textOf(result, "scopeAccess") + ls;
    text += label("defaultNewMemberProjectPolicies:") + ls;
    std::string policies;
    if (const auto* list = result.if_contains("defaultNewMemberProjectPolicies"); list && list->is_array()) {
        for (const auto& policy : list->as_array()) {
            if (!policies.empty()) policies += ls;
            policies += ConsoleFormatHelper::padLeft("", 3) +
                        format.formatZri(policy.is_string() ? std::string(policy.as_string()) : std::string());
        }
    }
    return text + policies;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, "name");
}

}  // namespace ostrel::platform::cli::commands::project
