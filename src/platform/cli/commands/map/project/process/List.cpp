#include "platform/cli/commands/map/project/process/List.h"

#include <algorithm>
#include <optional>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/process/MapProjectUtils.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/mapmaking/api/MapProcessingOperationsApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::map::project::process {

using mapmaking::api::MapProcessingOperationsApi;

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_).placeholder("project ZRI> [filter").description("<project ZRI> [filter]");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    if (params_.empty()) throw PipelineParameterException("You must specify the <project ZRI> parameter");
    const ProcessProject project = ProcessProject::of(context, params_.front());
    const auto statuses = MapProcessingOperationsApi::listOperations(project.client, project.mapProjectZri);
    const auto metadata = MapProcessingOperationsApi::getAvailableOperations(project.client, project.mapProjectZri);
    std::optional<std::string> filter;
    if (params_.size() > 1)
        filter = base::text::join(std::vector<std::string>(params_.begin() + 1, params_.end()), " ");

    boost::json::array processes;
    if (statuses && statuses->items) {
        for (const auto& status : *statuses->items) {
            const auto json = toJSON(status);
            if (FilterUtil::applyFilter(filter, textOf(json, "operation"), textOf(json, "state"),
                                        textOf(json, "mode"))) {
                processes.push_back(json);
            }
        }
    }
    boost::json::array described;
    if (metadata && metadata->items) {
        for (const auto& item : *metadata->items) described.push_back(toJSON(item));
    }
    return {{"processes", std::move(processes)}, {"metadata", std::move(described)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto* found = result.if_contains("processes");
    const boost::json::array none;
    const auto& processes = found && found->is_array() ? found->get_array() : none;
    const int processWidth = ConsoleFormatHelper::getFieldLength(processes, "operation", 10);
    const int stateWidth = ConsoleFormatHelper::getFieldLength(processes, "state", 10);
    const std::string sep = base::LINE_SEPARATOR;
    std::string out = format.bold(ConsoleFormatHelper::padRight("process", processWidth)) +
                      format.bold(ConsoleFormatHelper::padRight("state", stateWidth)) + format.bold("nextAction");
    for (const auto& element : processes) {
        const auto& process = asObject(element);
        out += sep + ConsoleFormatHelper::formatOutput(process, "operation", processWidth) +
               ConsoleFormatHelper::formatOutput(process, "state", stateWidth);
        if (const auto* next = process.if_contains("nextActions"); next && next->is_array()) {
            std::vector<std::string> actions;
            for (const auto& action : next->get_array()) actions.push_back(ConsoleFormatHelper::valueText(&action));
            out += base::text::join(actions, ", ");
        }
    }
    if (!processes.empty()) {
        out += sep + sep + "Use " + format.bold("qev map project process show <project ZRI>") +
               " to display more information about a map project process";
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    const auto* found = result.if_contains("processes");
    return found && found->is_array() ? joinedTexts(found->get_array(), "operation") : "";
}

}  // namespace ostrel::platform::cli::commands::map::project::process
