#include "platform/cli/commands/map/project/ProjectChange.h"

#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/commands/map/MapResults.h"

namespace ostrel::platform::cli::commands::map::project {

std::string ProjectChange::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return "Map project " + format.formatZri(formatJsonAsQuiet(result)) + " has been " + done_;
}

std::string ProjectChange::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, "projectZri").value_or("");
}

}  // namespace ostrel::platform::cli::commands::map::project
