#include "platform/cli/commands/project/access/Show.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/access/AccessOptions.h"
#include "platform/cli/validators/AllParametersValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::model::ProjectPolicyListResponse;

namespace {

const boost::json::array& policiesOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* policies = result.if_contains("policies");
    return policies && policies->is_array() ? policies->as_array() : none;
}

std::string requiredText(const boost::json::value& policy, const char* key) {
    const auto* value = policy.is_object() ? policy.as_object().if_contains(key) : nullptr;
    if (!value || !value->is_string()) throw std::runtime_error("Missing required key '" + std::string(key) + "'");
    return std::string(value->as_string());
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_).arity(1).required().placeholder("project ZRI").description("<project ZRI>");
    options.option("--user", userId_)
        .description("Specifies the user ID for which you want to view policies for")
        .validateWith<RequiredFieldValidator>();
    options.option("--app", appId_)
        .description("Specifies the application ID for which you want to view policies for")
        .validateWith<RequiredFieldValidator>();
    options.option("--group", groupId_)
        .description("Specifies the group ID for which you want to view policies for")
        .validateWith<RequiredFieldValidator>();
    options.flag("--project", project_)
        .description("List the policies that were previously attached directly to the project");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const std::string& project = params_.at(0);
    (void)zri::ZRI::fromString(project);
    AllParametersValidator()
        .withParameter("--user", userId_)
        .withParameter("--app", appId_)
        .withParameter("--group", groupId_)
        .withParameter("--project", project_ ? std::optional<std::string>("true") : std::nullopt)
        .validateOnlyOnePresent();
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
    std::vector<aaa::project::management::model::ProjectPolicyResponse> policies;
    if (project_) {
        policies = ProjectCommandUtil::collectItems<ProjectPolicyListResponse>(
            [&](const std::optional<std::string>& token) {
                return ProjectAccessManagementApi::getAttachedProjectPoliciesForProject(client, project, std::nullopt,
                                                                                        std::nullopt, token);
            },
            LIMIT);
    } else {
        const AccessOptions::Identity identity = userId_ ? AccessOptions::Identity{zri::PrincipalEnum::USER, *userId_}
                                                 : appId_
                                                     ? AccessOptions::Identity{zri::PrincipalEnum::APP, *appId_}
                                                     : AccessOptions::Identity{zri::PrincipalEnum::GROUP, *groupId_};
        const std::string member = AccessOptions::memberZri(context, identity);
        policies = ProjectCommandUtil::collectItems<ProjectPolicyListResponse>(
            [&](const std::optional<std::string>& token) {
                return ProjectAccessManagementApi::getAttachedProjectPoliciesForMember(
                    client, project, member, std::nullopt, std::nullopt, token);
            },
            LIMIT);
    }
    boost::json::array array;
    for (const auto& policy : policies) array.emplace_back(toJSON(policy));
    return {{"policies", std::move(array)}};
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    const auto& policies = policiesOf(result);
    const int width = H::getFieldLength(policies, "zri", 5);
    std::string text = base::LINE_SEPARATOR + format.bold(H::padRight("ZRI", width)) + format.bold("type");
    for (const auto& policy : policies) {
        text += base::LINE_SEPARATOR + format.formatZri(H::padRight(requiredText(policy, "zri"), width)) +
                requiredText(policy, "type");
    }
    return text + base::LINE_SEPARATOR + base::LINE_SEPARATOR + "Use " +
           format.bold("qev project policy show <project ZRI> <policy ZRI>") +
           " to display more information about a project policy";
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    bool first = true;
    for (const auto& policy : policiesOf(result)) {
        if (!first) text += base::LINE_SEPARATOR;
        first = false;
        text += requiredText(policy, "zri");
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::project::access
