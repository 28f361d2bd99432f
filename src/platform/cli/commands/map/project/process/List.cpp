#include "platform/cli/commands/map/project/process/List.h"

#include <algorithm>
#include <optional>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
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

List::Listing List::readListing(ExecutionContext& context) {
    std::vector<Process> rows;
    if (params_.empty()) throw PipelineParameterException("You must specify the <project ZRI> parameter");
    const ProcessProject project = ProcessProject::of(context, params_.front());
    const auto statuses = MapProcessingOperationsApi::listOperations(project.client, project.mapProjectZri);
    const auto metadata = MapProcessingOperationsApi::getAvailableOperations(project.client, project.mapProjectZri);
    std::optional<std::string> filter;
    if (params_.size() > 1)
        filter = base::text::join(std::vector<std::string>(params_.begin() + 1, params_.end()), " ");
    const auto text = [](const auto& field) -> std::optional<std::string> {
        if (!field) return std::nullopt;
        return jsonTextOf(field);
    };
    if (statuses && statuses->items) {
        for (const auto& status : *statuses->items) {
            if (FilterUtil::applyFilter(filter, status.operation, text(status.state), text(status.mode))) {
                rows.push_back(status);
            }
        }
    }
    if (metadata && metadata->items) {
        for (const auto& item : *metadata->items) metadata_.push_back(JsonCommandBase::toJSON(item));
    }
    Columns<Process> columns =
        Columns<Process>("processes")
            .column("process", "operation", &Process::operation)
            .fit(10)
            .column("state", "state", [](const Process& process) { return jsonTextOf(process.state); })
            .fit(10)
            .column("nextAction", "nextActions",
                    [](const Process& process) {
                        return base::text::join(process.nextActions.value_or(std::vector<std::string>{}), ", ");
                    })
            .boldEachTitle()
            .footer(hintFooter("qev map project process show <project ZRI>",
                               "to display more information about a map project process"))
            .jsonMembers([this] { return boost::json::object{{"metadata", metadata_}}; })
            .rowJson([](const Process& process) -> boost::json::value { return JsonCommandBase::toJSON(process); });
    return {std::move(rows), std::move(columns)};
}

}  // namespace ostrel::platform::cli::commands::map::project::process
