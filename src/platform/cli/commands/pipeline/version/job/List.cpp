#include "platform/cli/commands/pipeline/version/job/List.h"

#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Job;

const Columns<Job>& List::columns() const {
    static const Columns<Job> columns =
        Columns<Job>("pipelineVersionJobs")
            .column("ID", "id", [](const Job& j) { return textOf(j.id); })
            .width(40)
            .quietId()
            .column("state", "state", [](const Job& j) { return enumTextOf(j.state); })
            .width(40)
            .column("schedule", "schedule",
                    [](const Job& j) {
                        return j.executionMode ? Show::getScheduleValue(JsonCommandBase::toJSON(j)) : std::string();
                    })
            .width(40)
            .footer(hintFooter(
                "qev pipeline version job show <pipeline ID> <pipeline version ID> <pipeline version job ID>",
                "to display more information about a pipeline version job"))
            .rowJson(recordRowJson<Job>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Job>& rows) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    for (const auto& job : Show::jobsOf(versions, params_.at(0), params_.at(1))) rows.add(job);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
