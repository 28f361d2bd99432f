/*
 * Lists the resource profiles a pipeline can run with, giving the CPU, memory and disc space of
 * one resource unit. listRows fetches the profiles and keeps those whose name or id passes the
 * filter, and columns formats the kept rows. The filter goes in as typed, without the lowering
 * done by the environment listing.
 */
#include "platform/cli/commands/flow/pipeline/profile/List.h"

#include "base/LineSeparator.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/ResourceProfilesApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

using cli::pipeline::v3::api::ResourceProfilesApi;
using Util = FlowPipelineCommandUtil;

std::string List::getExtendedHelp() const {
    // Copied into a std::string so that + can join it with the literals around it.
    const std::string eol = base::LINE_SEPARATOR;
    // The fields named here must stay in step with the ones passed to applyFilter in listRows. The
    // sample argument is quoted because it contains a space and the command takes a single filter
    // word.
    return filterHelp("Displays a list of available resource profiles for a specific flow pipeline " + eol +
                          "Resource profile is a predefined ratio of hardware assets (amount of CPU, memory (GB) and "
                          "disc space (GB)) allocated per resource unit that you can use for executing a flow "
                          "pipeline " +
                          eol,
                      "case-sensitive", "resource profiles", "ID or name field",
                      "qev flow pipeline profile \"Memory Intensive\"");
}

const Columns<List::Row>& List::columns() const {
    // Created once and reused by every call. The figures go through numberText, so 0.5 CPU shows
    // as "0.5" and an absent figure as an empty cell. The units appear only in the JSON names,
    // such as "memoryInGiBPerUnit" for "memory".
    static const Columns<Row> columns =
        Columns<Row>("profiles")
            .column("ID", "id", [](const Row& row) { return row.id.value_or(""); })
            .fit(10)
            .column("name", "name", [](const Row& row) { return row.name.value_or(""); })
            .fit(10)
            .column("CPU", "cpuPerUnit", [](const Row& row) { return Util::numberText(row.cpuPerUnit); })
            .fit(10)
            .column("memory", "memoryInGiBPerUnit",
                    [](const Row& row) { return Util::numberText(row.memoryInGiBPerUnit); })
            .fit(10)
            .column("disc", "diskInGiBPerUnit", [](const Row& row) { return Util::numberText(row.diskInGiBPerUnit); })
            .footer(hintFooter("qev flow pipeline environment list",
                               "to get supported resource profiles on a particular environment"))
            .rowJson([](const Row& row) { return base::json::toJson(row); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const auto client = Util::client<ResourceProfilesApi>(context);
    const auto list = ResourceProfilesApi::listResourceProfiles(client, Util::requestId());
    // This answer holds its entries in availableResourceProfiles, not in results as the other two
    // listings do; when it is absent, no rows are added.
    if (!list || !list->availableResourceProfiles) return;
    for (const auto& profile : *list->availableResourceProfiles) {
        // The id is a read-only field and needs get() to reach its optional, while the name is
        // passed directly.
        if (FilterUtil::applyFilter(filter_, profile.name, profile.id.get())) rows.add(profile);
    }
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
