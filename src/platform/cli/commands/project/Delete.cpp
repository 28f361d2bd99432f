/*
 * Deletes a project, clearing away its own artifacts first where that applies. executeVerbose
 * lists the project's resources, and a catalog, schema or pipeline among them skips the cleanup,
 * leaving the artifacts untouched. Otherwise the home artifacts are deleted one by one and a wait
 * follows. The request to delete the project itself is sent on both paths.
 */
#include "platform/cli/commands/project/Delete.h"

#include <algorithm>
#include <limits>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::Relation;
using cli::artifact::api::ArtifactsApi;

std::string Delete::getExtendedHelp() const {
    return "Deletes a project" + std::string(base::LINE_SEPARATOR) +
           ConsoleFormatHelper(true).formatNoteMessage(
               "Deleting this project could negatively affect the workflow of all dependent users, apps\nIf there are "
               "resources that are created in the Project, you would need to delete the resources before deleting "
               "the Project");
}

bool Delete::projectResourcesContainTypes(const std::vector<Resource>& resources,
                                          std::initializer_list<std::string_view> types) {
    return std::any_of(resources.begin(), resources.end(), [&](const Resource& resource) {
        // A resource without a type matches nothing; testing it first also guards the dereference.
        return resource.type && std::find(types.begin(), types.end(), *resource.type) != types.end();
    });
}

std::vector<std::string> Delete::homeArtifacts(const std::vector<Resource>& resources) {
    std::vector<std::string> artifacts;
    for (const auto& resource : resources) {
        // Comparing an empty optional with a value gives false, so type and relation need no test
        // of their own, while resource is dereferenced below and does.
        if (resource.type == "artifact" && resource.relation == Relation::HOME && resource.resource) {
            artifacts.push_back(*resource.resource);
        }
    }
    return artifacts;
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    const std::string& project = params_.at(0);
    // The largest 32-bit value serves as the limit, so the listing is not cut short in practice. A
    // shorter listing could miss a pipeline, and artifacts would then be deleted from a project
    // that still holds one.
    const auto resources = ProjectCommandUtil::getProjectResources(client, project, std::nullopt, std::nullopt,
                                                                   std::numeric_limits<std::int32_t>::max());
    if (!projectResourcesContainTypes(resources, {"catalog", "schema", "pipeline"})) {
        // Only the artifacts the project itself lists as its own: an artifact merely visible in its scope stays.
        const auto artifacts = homeArtifacts(resources);
        if (!artifacts.empty()) {
            // Artifacts are deleted with a token obtained for this project, which is requested
            // only once there is something to delete.
            const Token token = context.getToken(project.c_str());
            const auto artifactClient =
                apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context, token.tokenString);
            // The first failure ends the command: the remaining artifacts and the project stay.
            for (const auto& artifact : artifacts) ArtifactsApi::deleteArtifact(artifactClient, artifact, false);
            // Reached only after artifacts were deleted, so a project without any is deleted with
            // no delay.
            context.clock().sleepFor(PROJECT_RESOURCES_INDEX_UPDATE_WAIT_MS);
        }
    }
    ProjectsApi::deleteProject(client, project);
    return "Project " + context.console().format().formatZri(project) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::project
