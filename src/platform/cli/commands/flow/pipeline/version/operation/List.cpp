#include "platform/cli/commands/flow/pipeline/version/operation/List.h"

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/commands/flow/NewestFirst.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

using cli::pipeline::v3::api::JobsAndOperationsApi;
using Util = FlowPipelineCommandUtil;

namespace {

template <class E>
std::string enumOf(const records::ReadOnly<E>& value) {
    return value ? std::string(base::text::enumText(*value)) : "";
}

}  // namespace

const Columns<List::Row>& List::columns() const {
    static const Columns<Row> columns =
        Columns<Row>("operations")
            .column("ID", "id", [](const Row& row) { return row.id.value_or(""); })
            .fit(13)
            .column("request type", "requestType", [](const Row& row) { return enumOf(row.requestType); })
            .fit(13)
            .column("state", "state", [](const Row& row) { return enumOf(row.state); })
            .fit(13)
            .column("created", "created",
                    [](const Row& row) {
                        return ConsoleFormatHelper::optString(base::json::toJson(row).as_object(), "created");
                    })
            .footer(hintFooter(
                "qev flow pipeline version operation show <pipeline ZRI> <pipeline version ID> <operation ID>",
                "to display more information about an operation"))
            .rowJson([](const Row& row) { return base::json::toJson(row); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto page = JobsAndOperationsApi::listOperations.withQuery(Util::client<JobsAndOperationsApi>(context),
                                                                     pipelineZri, params_.at(1), Util::requestId(),
                                                                     std::map<std::string, std::string>{});
    if (!page || !page->results) return;
    std::vector<Row> operations;
    for (const auto& operation : *page->results) {
        if (operation.created) operations.push_back(operation);
    }
    sortNewestFirst(operations);
    rows.addAll(operations);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
