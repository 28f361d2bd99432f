#include "platform/cli/commands/map/project/Delete.h"

#include <map>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/map/project/MapProjects.h"
#include "platform/cli/commands/map/project/ProjectWait.h"
#include "platform/cli/commands/maps/MapsUtils.h"
#include "platform/cli/mapmaking/api/MapProjectsApi.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::map::project {

namespace model = mapmaking::model;
using mapmaking::api::MapProjectsApi;
using maps::MapsUtils;

void Delete::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
    options.option("--timeout", timeout_)
        .validateWith<NonNegativeNumberValidator>()
        .description("Timeout duration in seconds of the wait for the deletion");
}

boost::json::object Delete::executeJson(ExecutionContext& context) {
    const std::string projectZri = params_.at(0);
    context.console().printWarning("Please wait while the map project is deleted. This may take several minutes");
    MapsUtils::ignoreProjectScope(context);
    const std::string mapProjectZri = MapsUtils::getMapProjectZri(projectZri);
    MapProjectsApi::deleteProject(MapProjects::client(context), mapProjectZri);
    MapsUtils::updateProjectScope(context, projectZri);
    const auto projects = MapProjects::client(context);

    // A project that is no longer listed is deleted.
    model::ProjectStatus deleted;
    deleted.state = model::ProjectStateEnum::DELETED;
    deleted.projectZri = projectZri;
    const boost::json::object deletedStatus = toJSON(deleted);
    const auto next = [&]() {
        return MapProjects::find(MapProjects::list(projects), projectZri).value_or(deletedStatus);
    };
    const ProjectWait wait{"deleted", "deletionFailed", "Map project deletion has failed:", POLLING_INTERVAL_SECONDS,
                           std::chrono::seconds(timeout_)};
    return wait.run(context, next(), next);
}

}  // namespace ostrel::platform::cli::commands::map::project
