/*
 * Lists the jobs of one pipeline version as table rows. listRows fetches them in a single call and
 * hands them to the row writer, while columns describes how a row becomes cells, a footer hint and
 * JSON.
 */
#include "platform/cli/commands/flow/pipeline/version/job/List.h"

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

using cli::pipeline::v3::api::JobsAndOperationsApi;
using Util = FlowPipelineCommandUtil;

// The columns are built on the first call and shared by all instances, so the lambdas use only the
// row they are given and must not capture a command. A missing ID or state becomes an empty cell,
// and the execution mode is derived from the JSON form of the row.
const Columns<List::Row>& List::columns() const {
    static const Columns<Row> columns =
        Columns<Row>("pipelineVersionJobs")
            .column("ID", "id", [](const Row& row) { return row.id.value_or(""); })
            .fit(10)
            .column("state", "state",
                    [](const Row& row) { return row.state ? std::string(base::text::enumText(*row.state)) : ""; })
            .fit(10)
            .column("execution mode", "executionMode",
                    [](const Row& row) { return Util::getScheduleValue(base::json::toJson(row).as_object()); })
            .footer(hintFooter("qev flow pipeline version job show <pipeline ZRI> <pipeline version ID> <job ID>",
                               "to display more information about a job"))
            .rowJson([](const Row& row) { return base::json::toJson(row); });
    return columns;
}

// The query map is empty, so the rows are those of the one page returned.
void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto page = JobsAndOperationsApi::listJobs.withQuery(Util::client<JobsAndOperationsApi>(context), pipelineZri,
                                                               params_.at(1), Util::requestId(),
                                                               std::map<std::string, std::string>{});
    // A missing page or missing results leaves the table without rows; it is not an error.
    if (page && page->results) rows.addAll(*page->results);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
