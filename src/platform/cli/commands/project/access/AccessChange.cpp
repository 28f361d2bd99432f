#include "platform/cli/commands/project/access/AccessChange.h"

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectAccessManagementApi.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"

namespace ostrel::platform::cli::commands::project::access {

using aaa::project::management::api::ProjectAccessManagementApi;
using aaa::project::management::api::ProjectsApi;

void AccessChange::declareOptions(CommandOptions& options) {
    if (reverse_) {
        options_.declare(options, {"Space-separated list of user IDs whose project access will be revoked",
                                   "Space-separated list of app IDs whose project access will be revoked",
                                   "Space-separated list of group IDs whose project access will be revoked",
                                   "Space-separated list of ZRIs of policies to be revoked from the identity that is "
                                   "granted access to the project",
                                   "Detach the policies that were previously attached directly to the project"});
        return;
    }
    options_.declare(
        options,
        {"Space-separated list of user IDs that will be granted project access",
         "Space-separated list of app IDs that will be granted project access",
         "Space-separated list of group IDs that will be granted project access",
         "Space-separated list of ZRIs of policies to attach to the identity that is being granted access to the "
         "project",
         "Attach the policies directly to the project, effectively attaching them to all current and future members"});
}

std::string AccessChange::executeVerbose(ExecutionContext& context) {
    const auto mode = options_.check();
    const std::string shownProject = context.console().format().formatZri(options_.projectZri());
    if (reverse_) {
        revoke(context, mode, shownProject);
    } else {
        grant(context, mode, shownProject);
    }
    return "";
}

void AccessChange::grant(ExecutionContext& context, AccessOptions::Mode mode, const std::string& shownProject) {
    const std::string& project = options_.projectZri();
    const auto& console = context.console();
    const auto format = console.format();
    const bool plural = options_.policies.size() >= 2;
    if (mode == AccessOptions::Mode::PROJECT_POLICIES) {
        const auto client =
            apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
        ProjectAccessManagementApi::setAttachedProjectPoliciesToProject(client, project, options_.attachedPolicies());
        console.printDefault((plural ? "Attached policies " : "Attached policy ") + options_.policyList(format) +
                             " to the project " + shownProject);
        return;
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
}

void AccessChange::revoke(ExecutionContext& context, AccessOptions::Mode mode, const std::string& shownProject) {
    const std::string& project = options_.projectZri();
    const auto& console = context.console();
    const auto format = console.format();
    const auto& policies = options_.policies;
    const auto access = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectAccessManagementApi>(context);
    if (mode == AccessOptions::Mode::PROJECT_POLICIES) {
        for (const auto& policy : policies) {
            ProjectAccessManagementApi::detachProjectPolicyFromProject(access, project, policy);
            console.printDefault("Detached policy " + format.formatZri(policy) + " from the project " + shownProject);
        }
        return;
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
}

}  // namespace ostrel::platform::cli::commands::project::access
