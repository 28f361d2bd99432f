#include "platform/cli/commands/pipeline/profile/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/ResourceProfilesApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

namespace api = cli::pipeline::api;
using cli::pipeline::model::ResourceProfile;

std::string List::getExtendedHelp() const {
    const std::string lineBreak = base::LINE_SEPARATOR;
    return flow::filterHelp("Displays a list of available resource profiles for a specific pipeline " + lineBreak +
                                "Resource profile is a predefined ratio of hardware assets (amount of CPU, memory "
                                "(GB) and disc space (GB)) allocated per resource unit that you can use for "
                                "executing a pipeline " +
                                lineBreak,
                            "case-sensitive", "resource profiles", "ID or name field ",
                            "qev pipeline profile \"Memory Intensive\"");
}

const Columns<ResourceProfile>& List::columns() const {
    static const Columns<ResourceProfile> columns =
        Columns<ResourceProfile>("profiles")
            .column("ID", "id", [](const ResourceProfile& p) { return p.id.value_or(""); })
            .fit(10)
            .quietId()
            .column("name", "name", [](const ResourceProfile& p) { return textOf(p.name); })
            .fit(10)
            .column("CPU", "cpuPerUnit", [](const ResourceProfile& p) { return numberText(p.cpuPerUnit); })
            .fit(10)
            .column("memory", "memoryInGiBPerUnit",
                    [](const ResourceProfile& p) { return numberText(p.memoryInGiBPerUnit); })
            .fit(10)
            .column("disc", "diskInGiBPerUnit", [](const ResourceProfile& p) { return numberText(p.diskInGiBPerUnit); })
            .footer([](const ListingFrame& frame) {
                return std::vector<std::string>{"", "Use" + frame.format.bold(" qev pipeline environment list") +
                                                        " to get supported resource profiles on a particular "
                                                        "environment"};
            })
            .rowJson(recordRowJson<ResourceProfile>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<ResourceProfile>& rows) {
    const auto client = PipelineCommandUtil::client<api::ResourceProfilesApi>(context);
    const auto ids = requestIds();
    const auto answer = api::ResourceProfilesApi::listResourceProfiles(client, ids.requestId, ids.correlationId);
    if (!answer || !answer->availableResourceProfiles) return;
    for (const auto& profile : *answer->availableResourceProfiles) {
        if (FilterUtil::applyFilter(filter_, profile.name, profile.id.get())) rows.add(profile);
    }
}

}  // namespace ostrel::platform::cli::commands::pipeline::profile
