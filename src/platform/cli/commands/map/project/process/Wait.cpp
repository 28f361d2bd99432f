#include "platform/cli/commands/map/project/process/Wait.h"

#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/process/MapProjectUtils.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::map::project::process {

void Wait::declareOptions(CommandOptions& options) {
    ProcessCommand::declareOptions(options);
    options.option("--state", state_)
        .description(std::string("State for the map project process (") + PROCESS_STATES + ")");
    options.option("--timeout", timeout_)
        .validateWith<NonNegativeNumberValidator>()
        .description("Timeout duration in seconds");
}

boost::json::object Wait::executeJson(ExecutionContext& context) {
    const ProcessProject project = ProcessProject::of(context, params_.at(0));
    return toJSON(MapProjectUtils::waitForProcess(context, project, params_.at(1),
                                                  std::string(base::text::enumText(state_)), timeout_, false));
}

std::string Wait::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return MapProjectUtils::formatProcess(result, emptyObject(), format);
}

}  // namespace ostrel::platform::cli::commands::map::project::process
