#include "platform/cli/commands/project/access/Grant.h"

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::api::ProjectsApi;

void Grant::declareOptions(CommandOptions& options) {
    options_.declare(
        options,
        {"Space-separated list of user IDs that will be granted project access",
         "Space-separated list of app IDs that will be granted project access",
         "Space-separated list of group IDs that will be granted project access",
         "Space-separated list of ZRIs of policies to attach to the identity that is being granted access to the "
         "project",
         "Attach the policies directly to the project, effectively attaching them to all current and future members"});
}

std::string Grant::executeVerbose(ExecutionContext& context) {
    const auto mode = options_.check();
    const std::string& project = options_.projectZri();
    const auto& console = context.console();
    const auto format = console.format();
    const std::string shownProject = format.formatZri(project);
    const bool plural = options_.policies.size() >= 2;
    if (mode == AccessOptions::Mode::PROJECT_POLICIES) {
        const auto client =
            apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
        ProjectAccessManagementApi::setAttachedProjectPoliciesToProject(client, project, options_.attachedPolicies());
        console.printDefault((plural ? "Attached policies " : "Attached policy ") + options_.policyList(format) +
                             " to the project " + shownProject);
        return "";
    }
    const auto projects = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    const auto access = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
    for (const auto& identity : options_.identities()) {
        const std::string member = AccessOptions::memberZri(context, identity);
        std::string line = AccessOptions::typeWord(identity.kind) + " " + identity.id +
                           " has been granted access to the project " + shownProject;
        if (mode == AccessOptions::Mode::MEMBER_POLICIES) {
            ProjectAccessManagementApi::setAttachedProjectPoliciesToMember(access, project, member,
                                                                           options_.attachedPolicies());
            line += (plural ? " with attached policies " : " with attached policy ") + options_.policyList(format);
        } else {
            ProjectsApi::addProjectMember(projects, project, member);
        }
        console.printDefault(line);
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::project::access
