/*
 * Fetches the versions of a pipeline, sorts them and hands them to the row writer, while columns()
 * defines how a version becomes the cells of a row. The schedule cell converts the version to JSON
 * first, because getScheduleValue works on JSON and so also serves the Show command, which holds
 * its version in that form.
 */
#include "platform/cli/commands/pipeline/version/List.h"

#include <algorithm>

#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;
using cli::pipeline::model::PipelineVersion;

// The time trigger is looked at first and wins when both triggers are present.
std::string List::getScheduleValue(const boost::json::object& version) {
    const auto* scheduler = version.if_contains("schedulerConfiguration");
    if (!scheduler || !scheduler->is_object()) return "none";
    const auto* time = scheduler->as_object().if_contains("timeTriggerOptions");
    // A null time trigger counts as absent and falls through to the catalog trigger. One that is
    // present but has no cron text gives the empty text, not "none".
    if (time && !time->is_null()) {
        const auto* cron = time->is_object() ? time->as_object().if_contains("cronJobExpression") : nullptr;
        return cron && cron->is_string() ? std::string(cron->as_string()) : "";
    }
    const auto* catalog = scheduler->as_object().if_contains("catalogTriggerOptions");
    if (!catalog || !catalog->is_string()) return "none";
    // "version_resolver" is shown as "data-change"; another trigger text is shown unchanged.
    return catalog->as_string() == "version_resolver" ? "data-change" : std::string(catalog->as_string());
}

const Columns<PipelineVersion>& List::columns() const {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The lambdas capture nothing and must stay independent of a particular List
    // object.
    static const Columns<PipelineVersion> columns =
        Columns<PipelineVersion>("pipelineVersions")
            .column("name", "name", [](const PipelineVersion& v) { return textOf(v.name); })
            .width(40)
            .column("ID", "id", [](const PipelineVersion& v) { return textOf(v.id); })
            .width(40)
            .quietId()
            .column("version number", "versionNumber",
                    [](const PipelineVersion& v) {
                        // The number is optional: dereferencing it is allowed only after this
                        // test, and a version without one gets an empty cell.
                        return v.versionNumber ? std::to_string(*v.versionNumber) : std::string();
                    })
            .width(18)
            .column("state", "state", [](const PipelineVersion& v) { return enumTextOf(v.state); })
            .width(18)
            .column("schedule", "schedule",
                    [](const PipelineVersion& v) { return getScheduleValue(JsonCommandBase::toJSON(v)); })
            .width(18)
            .column("multi-region enabled", "multiRegionEnabled",
                    [](const PipelineVersion& v) { return v.multiRegionEnabled.value_or(false) ? "true" : "false"; })
            .width(18)
            .footer(hintFooter("qev pipeline version show <pipeline ID> <pipeline version ID>",
                               "to display more information about a pipeline version"))
            .rowJson(recordRowJson<PipelineVersion>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<PipelineVersion>& rows) {
    const auto client = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto ids = requestIds();
    auto versions = api::PipelineVersionsApi::listPipelineVersions(client, pipelineId_, ids.requestId,
                                                                   ids.correlationId, std::nullopt)
                        .value_or(std::vector<PipelineVersion>{});
    // Highest number first; equal numbers keep the service's order, versions without a number come last.
    std::stable_sort(versions.begin(), versions.end(), [](const PipelineVersion& a, const PipelineVersion& b) {
        // When a number is missing, a goes first only if it has one and b has not. Two versions
        // without numbers are thus equal, which keeps the ordering valid for the sort: 3, none, 5
        // becomes 5, 3, none.
        if (!a.versionNumber || !b.versionNumber) return a.versionNumber && !b.versionNumber;
        return *a.versionNumber > *b.versionNumber;
    });
    for (const auto& version : versions) rows.add(version);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
