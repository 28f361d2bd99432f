/*
 * Lists pipelines as a table or as JSON. listRows asks the service for one page and passes on the
 * pipelines that match filter_, and columns tells how each such row is shown. The filter is used
 * exactly as typed, in keeping with the "case-sensitive" wording of the help.
 */
#include "platform/cli/commands/flow/pipeline/List.h"

#include "base/json/JsonRecords.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

using cli::pipeline::v3::api::PipelinesApi;
using Pipeline = cli::pipeline::v3::model::Pipeline;

std::string List::getExtendedHelp() const {
    return filterHelp("Displays list of available flow pipelines ", "case-sensitive", "flow pipelines",
                      "ZRI, name, or description field ", "qev flow pipeline list my-pipeline");
}

const Columns<List::Row>& List::columns() const {
    // Built on the first call and shared by all later ones, which keeps the returned reference
    // valid. The lambdas capture nothing, so they depend on no particular List object. Absent
    // fields show as empty cells, while rowJson writes the whole record rather than just these
    // three columns.
    static const Columns<Pipeline> columns =
        Columns<Pipeline>("pipelines")
            .column("ZRI", "zri", [](const Pipeline& p) { return p.zri.value_or(""); })
            .fit(5)
            .style(zriStyle())
            .column("name", "name", [](const Pipeline& p) { return p.name.value_or(""); })
            .fit(5)
            .column("description", "description", [](const Pipeline& p) { return p.description.value_or(""); })
            .footer(hintFooter("qev flow pipeline show <pipeline ZRI>",
                               "to display more information about a flow pipeline"))
            .rowJson([](const Pipeline& p) { return base::json::toJson(p); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const auto client = FlowPipelineCommandUtil::client<PipelinesApi>(context);
    // The empty map adds no query parameters, and no further page is requested.
    const auto page = PipelinesApi::listPipelines.withQuery(client, FlowPipelineCommandUtil::requestId(),
                                                            std::map<std::string, std::string>{});
    // No answer or no results leaves the table without rows instead of failing.
    if (!page || !page->results) return;
    for (const auto& pipeline : *page->results) {
        if (FilterUtil::applyFilter(filter_, pipeline.name, pipeline.description, pipeline.zri.get())) {
            rows.add(pipeline);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
