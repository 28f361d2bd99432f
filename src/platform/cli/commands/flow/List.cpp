#include "platform/cli/commands/flow/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/flow/api/FlowsApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::flow {

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
}

std::string List::getExtendedHelp() const {
    return filterHelp("Gets a list of available flows ", "case-sensitive", "flows", "name or ZRI field ",
                      "qev flow list my-flow");
}

const Columns<model::FlowSummary>& List::columns() const {
    static const auto columns =
        summaryColumns<model::FlowSummary>(10, "qev flow show <flow ZRI>", "to display more information about a flow");
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::FlowSummary>& rows) {
    const auto client = flowClient<api::FlowsApi>(context);
    auto summaries = FlowUtil::getAllItems<model::FlowQueryResults>([&client](const FlowUtil::QueryMap& query) {
        const RequestIds ids;
        return answered(api::FlowsApi::getFlows.withQuery(client, ids.correlation, ids.request, query));
    });
    sortNewestFirst(summaries);
    for (const auto& summary : summaries) {
        if (FilterUtil::applyFilter(filter_, summary.name, summary.zri)) rows.add(summary);
    }
}

}  // namespace ostrel::platform::cli::commands::flow
