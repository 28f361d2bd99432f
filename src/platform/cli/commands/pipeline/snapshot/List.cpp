#include "platform/cli/commands/pipeline/snapshot/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/NewestFirst.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/SnapshotsApi.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Snapshot;

const Columns<Snapshot>& List::columns() const {
    static const Columns<Snapshot> columns =
        Columns<Snapshot>("snapshots")
            .column("ID", "id", [](const Snapshot& s) { return textOf(s.id); })
            .width(40)
            .quietId()
            .column("created", "created", [](const Snapshot& s) { return dateText(s.created); })
            .width(30)
            .column("job ID", "jobId", [](const Snapshot& s) { return textOf(s.jobId); })
            .width(40)
            .column("pipeline version ID", "pipelineVersionId",
                    [](const Snapshot& s) { return textOf(s.pipelineVersionId); })
            .width(40)
            .column("template ID", "templateId", [](const Snapshot& s) { return textOf(s.templateId); })
            .width(40)
            .boldEachTitle()
            .footer(hintFooter("qev pipeline snapshot show <pipeline ID> <snapshot ID>",
                               "to display more information about a snapshot"))
            .rowJson(recordRowJson<Snapshot>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Snapshot>& rows) {
    const auto client = PipelineCommandUtil::client<api::SnapshotsApi>(context);
    const auto ids = requestIds();
    auto snapshots = api::SnapshotsApi::listSnapshots(client, pipelineId_, ids.requestId, ids.correlationId,
                                                      std::nullopt, std::nullopt)
                         .value_or(std::vector<Snapshot>{});
    flow::sortNewestFirst(snapshots);
    rows.addAll(snapshots);
}

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
