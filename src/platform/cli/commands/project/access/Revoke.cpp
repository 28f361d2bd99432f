#include "platform/cli/commands/project/access/Revoke.h"

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::api::ProjectsApi;

void Revoke::declareOptions(CommandOptions& options) {
    options_.declare(options, {"Space-separated list of user IDs whose project access will be revoked",
                               "Space-separated list of app IDs whose project access will be revoked",
                               "Space-separated list of group IDs whose project access will be revoked",
                               "Space-separated list of ZRIs of policies to be revoked from the identity that is "
                               "granted access to the project",
                               "Detach the policies that were previously attached directly to the project"});
}

std::string Revoke::executeVerbose(ExecutionContext& context) {
    const auto mode = options_.check();
    const std::string& project = options_.projectZri();
    const auto& console = context.console();
    const auto format = console.format();
    const std::string shownProject = format.formatZri(project);
    const auto& policies = options_.policies;
    const auto access = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
    if (mode == AccessOptions::Mode::PROJECT_POLICIES) {
        for (const auto& policy : policies) {
            ProjectAccessManagementApi::detachProjectPolicyFromProject(access, project, policy);
            console.printDefault("Detached policy " + format.formatZri(policy) + " from the project " + shownProject);
        }
        return "";
    }
    const auto projects = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    for (const auto& identity : options_.identities()) {
        const std::string member = AccessOptions::memberZri(context, identity);
        const std::string who = AccessOptions::typeWord(identity.kind) + " " + identity.id;
        if (mode == AccessOptions::Mode::MEMBERSHIP) {
            ProjectsApi::deleteProjectMember(projects, project, member);
            console.printDefault(who + " has been revoked access to the project " + shownProject);
            continue;
        }
        for (const auto& policy : policies) {
            ProjectAccessManagementApi::detachProjectPolicyFromMember(access, project, member, policy);
            console.printDefault(who + " has been revoked access to the policy " + format.formatZri(policy) +
                                 " in the project " + shownProject);
        }
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::project::access
