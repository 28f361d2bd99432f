#include "platform/cli/commands/map/project/process/Show.h"

#include <stdexcept>

#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/process/MapProjectUtils.h"
#include "platform/cli/mapmaking/api/MapProcessingOperationsApi.h"

namespace ostrel::platform::cli::commands::map::project::process {

namespace model = mapmaking::model;
using mapmaking::api::MapProcessingOperationsApi;

boost::json::object Show::executeJson(ExecutionContext& context) {
    const ProcessProject project = ProcessProject::of(context, params_.at(0));
    const std::string& processId = params_.at(1);
    const auto available = MapProcessingOperationsApi::getAvailableOperations(project.client, project.mapProjectZri);
    model::OperationMetadata metadata;
    if (available && available->items) {
        for (const auto& item : *available->items) {
            if (item.operation == processId) {
                metadata = item;
                break;
            }
        }
    }
    const auto listing = MapProcessingOperationsApi::listOperations(project.client, project.mapProjectZri);
    if (listing && listing->items) {
        for (const auto& status : *listing->items) {
            if (status.operation == processId) return {{"process", toJSON(status)}, {"metadata", toJSON(metadata)}};
        }
    }
    throw std::runtime_error("No process found for the given ID: " + processId);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return MapProjectUtils::formatProcess(objectOf(result, "process"), objectOf(result, "metadata"), format);
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    const auto state = textOf(objectOf(result, "process"), "state");
    if (!state) throw std::runtime_error("The process has no state");
    return *state;
}

}  // namespace ostrel::platform::cli::commands::map::project::process
