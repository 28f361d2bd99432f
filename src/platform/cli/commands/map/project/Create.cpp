#include "platform/cli/commands/map/project/Create.h"

#include <map>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/map/project/MapProjects.h"
#include "platform/cli/commands/map/project/ProjectSetupFile.h"
#include "platform/cli/commands/map/project/ProjectWait.h"
#include "platform/cli/commands/maps/MapsUtils.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/mapmaking/api/MapProjectsApi.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::map::project {

namespace model = mapmaking::model;
using mapmaking::api::MapProjectsApi;
using maps::MapsUtils;

using BaseMapSource = model::ProjectConfiguration::BaseMapSourceEnum;
using ProjectSetupFile::parseConfigFile;

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project name");
    options.option("--base-map-source", baseMapSource_)
        .noSplit()
        .description("Source of the base map. Available values: ostrel, osm, japan, korea, none");
    options.option("--description", projectDescription_)
        .noSplit()
        .description("A detailed description of the project and its contents");
    options.option("--billing-tags", billingTags_)
        .variableArity()
        .noSplit()
        .description("Array of labels (cost allocation tags) used for grouping billing records together");
    options.option("--tags", tags_)
        .variableArity()
        .noSplit()
        .description("Keywords that help to locate the map catalog when searching");
    options.option("--custom-base-map-zri", baseMapZri_).description("The specific ZRI to use as the base map");
    options.option("--config", configPath_)
        .validateWith<PathToFileValidator>()
        .description("The path to the configuration file to create map project with");
    options.option("--profiles", profiles_)
        .hidden()
        .noSplit()
        .description("Comma separated profiles to be used during project setup");
    options.option("--timeout", timeout_)
        .validateWith<NonNegativeNumberValidator>()
        .description("Timeout duration in seconds of the wait for the project");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    // The base-map source comes from the option or the setup file; nothing is sent without one.
    const bool withFile = configPath_ && !base::text::isBlank(*configPath_);
    model::ProjectSetupRequestBody body = withFile ? parseConfigFile(*configPath_) : model::ProjectSetupRequestBody{};
    if (!body._configuration) body._configuration = model::ProjectConfiguration{};
    model::ProjectConfiguration& configuration = *body._configuration;
    if (baseMapSource_.empty() && !configuration.baseMapSource) {
        throw PipelineParameterException("The --base-map-source parameter is required");
    }

    configuration.name = boost::json::value(params_.at(0));
    if (!base::text::isBlank(baseMapSource_)) {
        configuration.baseMapSource = records::fromValue<BaseMapSource>(baseMapSource_);
    }
    if (!base::text::isBlank(baseMapZri_))
        configuration.customBaseMapZri = zri::ZRI::fromString(baseMapZri_).toString();
    if (!base::text::isBlank(projectDescription_) || !configuration.description.isPresent()) {
        configuration.description.set(boost::json::value(projectDescription_));
    }
    if (!billingTags_.empty())
        configuration.billingTags = std::vector<std::string>(billingTags_.begin(), billingTags_.end());
    if (!tags_.empty()) configuration.tags = std::vector<std::string>(tags_.begin(), tags_.end());

    context.console().printWarning("Please wait while the map project is created. This may take several minutes");
    std::map<std::string, std::string> query;
    if (profiles_ && !base::text::isBlank(*profiles_)) query["profiles"] = *profiles_;

    MapsUtils::ignoreProjectScope(context);
    const auto setup = MapProjectsApi::setupProject.withQuery(MapProjects::client(context), body, query);
    const model::ProjectStatus status = setup.value_or(model::ProjectStatus{});
    if (!status.projectZri) throw std::runtime_error("The map project setup answered no project ZRI");
    const std::string projectZri = *status.projectZri;
    MapsUtils::updateProjectScope(context, projectZri);
    const auto projects = MapProjects::client(context);

    const ProjectWait wait{"operationsReady", "bootstrapFailed",
                           "Map project creation has failed:", POLLING_INTERVAL_SECONDS,
                           std::chrono::seconds(timeout_)};
    return wait.run(context, toJSON(status), [&]() {
        auto listed = MapProjects::find(MapProjects::list(projects, false), projectZri);
        if (!listed) throw std::runtime_error("Map project " + projectZri + " is missing from the project listing");
        return std::move(*listed);
    });
}

}  // namespace ostrel::platform::cli::commands::map::project
