/*
 * Prints the snapshots of one pipeline as a table, newest first. listRows checks the pipeline ZRI,
 * fetches the snapshots in one call, orders them and hands them to the row writer. columns() tells
 * how a row becomes table cells and JSON, and is the sole place here where anything is kept
 * between calls.
 */
#include "platform/cli/commands/flow/pipeline/snapshot/List.h"

#include <algorithm>

#include "base/json/JsonRecords.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/SnapshotsApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

using cli::pipeline::v3::api::SnapshotsApi;
using Util = FlowPipelineCommandUtil;

const Columns<List::Row>& List::columns() const {
    // Built on the first call and shared afterwards, so the returned reference stays valid; the
    // lambdas must not capture anything that belongs to one List object.
    static const Columns<Row> columns =
        Columns<Row>("snapshots")
            .column("ID", "id", [](const Row& row) { return row.id.value_or(""); })
            .width(40)
            .column("created", "created",
                    [](const Row& row) { return row.created ? row.created->toString() : std::string(); })
            .width(30)
            .column("job ID", "jobId", [](const Row& row) { return row.jobId.value_or(""); })
            .width(40)
            .column("template ID", "templateId", [](const Row& row) { return row.templateId.value_or(""); })
            .width(40)
            .column("version ID", "versionId", [](const Row& row) { return row.versionId.value_or(""); })
            .width(40)
            .boldEachTitle()
            .footer(hintFooter("qev flow pipeline snapshot show <pipeline ZRI> <snapshot ID>",
                               "to display more information about a snapshot"))
            .rowJson([](const Row& row) { return base::json::toJson(row); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const std::string pipelineZri = version::PipelineVersionHelper::getValidatedZri(pipelineZri_);
    const auto client = Util::client<SnapshotsApi>(context);
    auto page = SnapshotsApi::listSnapshots.withQuery(client, pipelineZri, Util::requestId(),
                                                      std::map<std::string, std::string>{});
    // Without a reply or a result list no rows are added and the command does not fail here.
    if (!page || !page->results) return;
    auto snapshots = *page->results;
    // The operands are swapped to sort downwards: snapshots created at 10:00 and 12:00 come out as
    // 12:00, 10:00. An empty optional compares less than any value, so snapshots without a
    // creation time go last, and the stable sort keeps equal ones in the order received.
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const Row& a, const Row& b) {
        const auto instant = [](const Row& row) {
            return row.created ? std::optional(row.created->instant) : std::nullopt;
        };
        return instant(b) < instant(a);
    });
    rows.addAll(snapshots);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
