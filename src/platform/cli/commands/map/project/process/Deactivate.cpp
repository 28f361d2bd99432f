#include "platform/cli/commands/map/project/process/Deactivate.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/process/MapProjectUtils.h"
#include "platform/cli/mapmaking/api/MapProcessingOperationsApi.h"

namespace ostrel::platform::cli::commands::map::project::process {

namespace model = mapmaking::model;
using mapmaking::api::MapProcessingOperationsApi;

void Deactivate::declareOptions(CommandOptions& options) {
    ProcessCommand::declareOptions(options);
    options.flag("--wait", wait_).description("Wait until map project process reaches the canceled state");
}

boost::json::object Deactivate::executeJson(ExecutionContext& context) {
    const ProcessProject project = ProcessProject::of(context, params_.at(0));
    const std::string& processId = params_.at(1);
    const auto deactivated =
        MapProcessingOperationsApi::deactivateOperation(project.client, project.mapProjectZri, processId);
    if (!wait_) return toJSON(deactivated.value_or(model::OperationStatus{}));
    return toJSON(
        MapProjectUtils::waitForProcess(context, project, processId, CANCELED, MapProjectUtils::WAIT_SECONDS, false));
}

std::string Deactivate::formatJson(const boost::json::object&, const ConsoleFormatHelper& format) {
    return "Process " + format.bold(params_.at(1)) + " has been successfully deactivated";
}

}  // namespace ostrel::platform::cli::commands::map::project::process
