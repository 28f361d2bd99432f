/*
 * Creates a project and, unless told not to, adds the signed-in user as a member. The order
 * matters: the membership request needs the ZRI that creation returns, and a wait separates the
 * two. A missing user ID only prints a warning, so the command can succeed with an unshared
 * project.
 */
#include "platform/cli/commands/project/Create.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/cli/util/Wait.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::ProjectRequest;

void Create::declareOptions(CommandOptions& options) {
    // The order of these names fixes the positions executeRecord reads: 0 for the ID, 1 for the
    // name.
    declareRequiredParameters(options, params_, {"project ID", "project name"});
    options.option("--description", description_).description("A detailed description of the project and its contents");
    options.flag("--skip-sharing-with-user", skipSharingWithUser_)
        .description("Does not share permissions with the associated user account");
}

Create::ProjectResponse Create::executeRecord(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    ProjectRequest request;
    request.id = params_.at(0);
    request.name = params_.at(1);
    // all_of is true for an empty range, so an option that was not given counts as blank, as does
    // "   ", and the request then carries no description. The unsigned char parameter matters
    // because isspace is undefined for negative values, which bytes of non-ASCII text can have as
    // plain char.
    const bool blank =
        std::all_of(description_.begin(), description_.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (!blank) request.description = description_;
    const ProjectResponse project = ProjectsApi::createProject(client, request).value_or(ProjectResponse{});

    if (!skipSharingWithUser_) {
        const auto& userId = context.getCredentials().userId;
        if (!userId || userId->empty()) {
            context.console().printWarning(SHARE_FAILURE_WARNING);
        } else {
            const std::string realm = aaa::selfservice::realmOf(context);
            const std::string user =
                zri::ZriUtil::buildZRI(zri::PrincipalEnum::USER, context.getPartition(), realm, *userId).toString();
            // Interrupted, the wait ends early and the project is still shared.
            Wait::sleep(context.clock(), SHARE_WAIT_SECONDS, Wait::OnInterrupt::goOn(context.console()));
            // This guards the dereference in the next call. With sharing skipped, a project
            // without a ZRI passes and is shown with an empty one.
            if (!project.zri) throw std::runtime_error("The service named no ZRI for the created project");
            ProjectsApi::addProjectMember(client, *project.zri, user);
        }
    }
    return project;
}

std::string Create::formatRecord(const ProjectResponse& project, const ConsoleFormatHelper& format) {
    return "Project " + format.formatZri(project.zri.value_or("")) + " has been created";
}

}  // namespace ostrel::platform::cli::commands::project
