/*
 * Lists pipelines as table rows and narrows them on the client. listRows fetches the pipelines in
 * one call, tests each against the filter and passes the matches to the row writer, while columns
 * describes how a row is laid out and turned into JSON.
 */
#include "platform/cli/commands/pipeline/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Pipeline;

std::string List::getExtendedHelp() const {
    return flow::filterHelp("Displays list of available pipelines ", "case-sensitive", "pipelines",
                            "name or description field ", "qev pipeline list my-pipeline");
}

// The static table is built on the first call and shared by later ones, so the returned reference
// stays valid and the column functions must not depend on a particular command object.
const Columns<Pipeline>& List::columns() const {
    static const Columns<Pipeline> columns =
        Columns<Pipeline>("pipelines")
            .column("name", "name", [](const Pipeline& p) { return textOf(p.name); })
            .width(40)
            .column("ID", "id", [](const Pipeline& p) { return textOf(p.id); })
            .width(40)
            .quietId()
            .column("description", "description", [](const Pipeline& p) { return textOf(p.description); })
            .footer(hintFooter("qev pipeline show <pipeline ID>", "to display more information about a pipeline"))
            .rowJson(recordRowJson<Pipeline>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Pipeline>& rows) {
    const auto client = PipelineCommandUtil::client<api::PipelinesApi>(context);
    const auto ids = requestIds();
    // The filter is not part of the request; an empty answer gives no rows.
    const auto pipelines =
        api::PipelinesApi::listPipelines(client, ids.requestId, ids.correlationId).value_or(std::vector<Pipeline>{});
    for (const auto& pipeline : pipelines) {
        // The filter compares text, so the ID is converted first, and a pipeline without one
        // passes an empty optional.
        const std::optional<std::string> id = pipeline.id ? std::optional(pipeline.id->toString()) : std::nullopt;
        if (FilterUtil::applyFilter(filter_, pipeline.name, pipeline.description, id)) rows.add(pipeline);
    }
}

}  // namespace ostrel::platform::cli::commands::pipeline
