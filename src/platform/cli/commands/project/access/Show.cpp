#include "platform/cli/commands/project/access/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/access/AccessOptions.h"
#include "platform/cli/validators/AllParametersValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::model::ProjectPolicyListResponse;

void Show::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
    // The identity options: alike but for the identity they name.
    struct Identity {
        const char* option;
        const char* kind;
        std::optional<std::string>& id;
    };
    for (const Identity& identity : {Identity{"--user", "user", userId_}, Identity{"--app", "application", appId_},
                                     Identity{"--group", "group", groupId_}}) {
        options.option(identity.option, identity.id)
            .description(std::string("Specifies the ") + identity.kind + " ID for which you want to view policies for")
            .validateWith<RequiredFieldValidator>();
    }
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
    const std::string ls = base::LINE_SEPARATOR;
    return ls + ProjectCommandUtil::policyTable(ProjectCommandUtil::arrayAt(result, "policies"), format) + ls + ls +
           ProjectCommandUtil::policyShowHint(format);
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return ProjectCommandUtil::policyZris(ProjectCommandUtil::arrayAt(result, "policies"));
}

}  // namespace ostrel::platform::cli::commands::project::access
