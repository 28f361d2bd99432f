/*
 * Lists the operations of one pipeline version. One method describes how an Operation becomes
 * cells and JSON, the other fetches the operations, sorts them and hands them over one by one.
 * Order is thus settled during fetching, and the column description has no part in it.
 */
#include "platform/cli/commands/pipeline/version/operation/List.h"

#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/NewestFirst.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Operation;

const Columns<Operation>& List::columns() const {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing, so several List objects can share the one description.
    static const Columns<Operation> columns =
        Columns<Operation>("operations")
            .column("ID", "id", [](const Operation& o) { return textOf(o.id); })
            .width(40)
            .quietId()
            .column("request type", "requestType", [](const Operation& o) { return enumTextOf(o.requestType); })
            .width(20)
            .column("state", "state", [](const Operation& o) { return enumTextOf(o.state); })
            .width(20)
            .column("created", "created", [](const Operation& o) { return dateText(o.created); })
            .width(30)
            .heading([](const ListingFrame&) {
                return std::vector<std::string>{"Pipeline version operations:", ""};
            })
            .rowJson(recordRowJson<Operation>);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Operation>& rows) {
    const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const auto ids = requestIds();
    // The parameters are positional: 0 is the pipeline ID and 1 the version ID. A missing answer
    // counts as an empty list, so it gives no rows instead of an error.
    auto operations = api::PipelineVersionsApi::listOperations(versions, params_.at(0), params_.at(1), ids.requestId,
                                                               ids.correlationId)
                          .value_or(std::vector<Operation>{});
    // Sorting must come before the loop, because rows are added in the order they are visited.
    flow::sortNewestFirst(operations);
    for (const auto& operation : operations) rows.add(operation);
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
