#include "platform/cli/commands/project/admin/AdminChange.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"

namespace ostrel::platform::cli::commands::project::admin {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::api::RolesApi;

void AdminChange::declareOptions(CommandOptions& options) {
    if (!reverse_) {
        identities_.declare(
            options, "List of user IDs you want to add to a project as administrators, separated by space",
            "List of application IDs you want to add to a project as administrators, separated by space");
        return;
    }
    identities_.declare(options,
                        "List of user IDs you want to remove from a project administrators, separated by space",
                        "List of application IDs you want to remove from a project administrators, separated by space");
    options.flag("--membership", membership_).description("Removes a membership from a project");
}

std::string AdminChange::executeVerbose(ExecutionContext& context) {
    const auto identities = identities_.resolve(context);
    const std::string& project = identities_.params.at(0);
    const auto projects = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    const auto roles = apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context);
    const auto role = AdminProject::findMyAdminRole(roles, project);
    const std::string shown = context.console().format().formatZri(project);
    for (const auto& identity : identities) {
        const std::string who = (identity.app ? "Application " : "User ") + identity.id;
        if (reverse_) {
            RolesApi::deleteRoleEntity(roles, *role.zri, identity.zri);
            if (membership_) ProjectsApi::deleteProjectMember(projects, project, identity.zri);
            context.console().printDefault(who + " has been removed from the project administrators for the project " +
                                           shown);
        } else {
            ProjectsApi::addProjectMember(projects, project, identity.zri);
            RolesApi::addRoleEntity(roles, *role.zri, identity.zri);
            context.console().printDefault(who + " has been added to the project " + shown + " as administrator");
        }
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::project::admin
