#include "platform/cli/commands/map/project/process/Activate.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/process/MapProjectUtils.h"
#include "platform/cli/mapmaking/api/MapProcessingOperationsApi.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::map::project::process {

namespace model = mapmaking::model;
using mapmaking::api::MapProcessingOperationsApi;

namespace {

// The configuration file as one JSON object.
model::JsonObject readConfiguration(const std::string& path) {
    try {
        std::ifstream in(base::fs::pathFromUtf8(path), std::ios::binary);
        if (!in) throw std::runtime_error("Cannot open " + path);
        std::ostringstream text;
        text << in.rdbuf();
        const boost::json::value document = boost::json::parse(text.str());
        if (!document.is_object()) throw std::invalid_argument("The configuration file holds no JSON object");
        model::JsonObject configuration;
        for (const auto& entry : document.get_object()) configuration[std::string(entry.key())] = entry.value();
        return configuration;
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Can not parse the provided configuration file"));
    }
}

}  // namespace

void Activate::declareOptions(CommandOptions& options) {
    ProcessCommand::declareOptions(options);
    options.option("--mode", mode_)
        .variableArity()
        .description(
            "The processing mode of the operation. Available values: onDemand, onTheFly. The default mode: "
            "onDemand");
    options.option("--config", configPath_)
        .validateWith<PathToFileValidator>()
        .description("The path to the configuration file to activate map project process with");
    options.option("--wait", wait_)
        .description(std::string("State for the map project process activation (") + PROCESS_STATES + ")");
}

model::OperatingModeEnum Activate::getDefaultProcessMode(const std::string& processId) {
    return processId.find("OnTheFly") != std::string::npos ? model::OperatingModeEnum::ONTHEFLY
                                                           : model::OperatingModeEnum::ONDEMAND;
}

boost::json::object Activate::executeJson(ExecutionContext& context) {
    const ProcessProject project = ProcessProject::of(context, params_.at(0));
    const std::string& processId = params_.at(1);
    model::ActivationRequestBody body;
    body.operation = processId;
    body.mode = mode_ ? *mode_ : getDefaultProcessMode(processId);
    body._configuration = configPath_ ? readConfiguration(*configPath_) : model::JsonObject{};
    const auto activated =
        MapProcessingOperationsApi::activateOperation(project.client, project.mapProjectZri, processId, body);
    if (!wait_) return toJSON(activated.value_or(model::OperationStatus{}));
    return toJSON(MapProjectUtils::waitForProcess(
        context, project, processId, std::string(base::text::enumText(*wait_)), MapProjectUtils::WAIT_SECONDS, false));
}

std::string Activate::formatJson(const boost::json::object&, const ConsoleFormatHelper& format) {
    std::string out = "Process " + format.bold(params_.at(1)) + " has been successfully activated";
    if (wait_) out += " and reached the " + format.bold(base::text::enumText(*wait_)) + " state";
    return out;
}

}  // namespace ostrel::platform::cli::commands::map::project::process
