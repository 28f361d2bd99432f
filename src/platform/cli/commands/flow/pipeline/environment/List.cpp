/*
 * Lists the runtime environments the service offers, with their resource profiles, garbage
 * collectors and memory overhead. listRows fetches the list and filters it without regard to case,
 * and columns describes how the rows that pass are shown. The two helpers at the top prepare
 * values: one lowers text for comparison, the other gathers collector names for a cell.
 */
#include "platform/cli/commands/flow/pipeline/environment/List.h"

#include "base/json/JsonRecords.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/RuntimeEnvironmentsApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

using cli::pipeline::v3::api::RuntimeEnvironmentsApi;

namespace {

// An absent value becomes "", so a missing field can be handed to the filter like any other text.
std::string lower(const records::ReadOnly<std::string>& value) {
    return base::text::toLower(value.value_or(""));
}

// Names of the row's garbage collector profiles in the order received. Profiles without a name are
// skipped, and an absent list gives an empty result: profiles named "A", none and "B" yield "A"
// and "B".
std::vector<std::string> gcNames(const List::Row& row) {
    std::vector<std::string> names;
    for (const auto& profile :
         row.availableGcProfiles.value_or(std::vector<cli::pipeline::v3::model::GcProfileDefinition>{})) {
        if (profile.name) names.push_back(*profile.name);
    }
    return names;
}

}  // namespace

std::string List::getExtendedHelp() const {
    return filterHelp("Displays list of available runtime environments ", "none-sensitive", "runtime environments",
                      "ID, name or description field ", "qev flow pipeline environment list stream");
}

const Columns<List::Row>& List::columns() const {
    // One shared table description, created on first use. The JSON names differ from the headings,
    // as with "displayName" under "name", so a heading can be reworded without touching them.
    static const Columns<Row> columns =
        Columns<Row>("runtimeEnvironments")
            .column("ID", "id", [](const Row& row) { return row.id.value_or(""); })
            .fit(5)
            .column("name", "displayName", [](const Row& row) { return row.displayName.value_or(""); })
            .fit(5)
            .column("description", "description", [](const Row& row) { return row.description.value_or(""); })
            .fit(5, 16)
            .column("resource profiles", "availableResourceProfileIds",
                    [](const Row& row) {
                        return ConsoleFormatHelper::formatStringArray(
                            row.availableResourceProfileIds.value_or(std::vector<std::string>{}));
                    })
            .fit(5, 22)
            .column("garbage collector", "availableGcProfiles",
                    [](const Row& row) { return ConsoleFormatHelper::formatStringArray(gcNames(row)); })
            .fit(5, 22)
            .column("max overhead memory", "maxAdditionalOverheadMemory",
                    [](const Row& row) {
                        // get() unwraps the read-only field to the optional that numberText
                        // expects; an absent figure leaves the cell empty, whereas zero shows as
                        // "0".
                        return FlowPipelineCommandUtil::numberText(row.maxAdditionalOverheadMemory.get());
                    })
            .rowJson([](const Row& row) { return base::json::toJson(row); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const auto client = FlowPipelineCommandUtil::client<RuntimeEnvironmentsApi>(context);
    const auto list = RuntimeEnvironmentsApi::listRuntimeEnvironments(client, FlowPipelineCommandUtil::requestId());
    if (!list || !list->results) return;
    // Lowered once before the loop. The fields are lowered as well, and both sides are needed:
    // "STREAM" and a display name "Stream" then compare as "stream".
    const std::string filter = base::text::toLower(filter_);
    for (const auto& environment : *list->results) {
        if (FilterUtil::applyFilter(filter, lower(environment.id), lower(environment.displayName),
                                    lower(environment.description))) {
            // The original record is added, so the output keeps the service's spelling; only the
            // compared copies are in lower case.
            rows.add(environment);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
