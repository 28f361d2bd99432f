#include "platform/cli/commands/flow/pipeline/version/List.h"

#include <algorithm>
#include <charconv>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

using cli::pipeline::v3::api::PipelinesApi;
using Util = FlowPipelineCommandUtil;

namespace {

std::int32_t numberOf(const List::Row& row) {
    return row.versionId ? std::stoi(PipelineVersionHelper::versionIdOf(*row.versionId)) : 0;
}

std::string textOf(const List::Row& row, const char* key) {
    return ConsoleFormatHelper::optString(base::json::toJson(row).as_object(), key);
}

}  // namespace

const Columns<List::Row>& List::columns() const {
    static const Columns<Row> columns =
        Columns<Row>("pipelineVersions")
            .column("version ID", "versionId", [](const Row& row) { return std::to_string(numberOf(row)); })
            .fit(5, 15)
            .column("name", "name", [](const Row& row) { return row.name.value_or(""); })
            .fit(5, 9)
            .column("state", "state", [](const Row& row) { return textOf(row, "state"); })
            .fit(5, 10)
            .column("created", "created", [](const Row& row) { return textOf(row, "created"); })
            .fit(5, 12)
            .column("modified", "modified", [](const Row& row) { return textOf(row, "modified"); })
            .fit(5, 13)
            .footer(hintFooter("qev flow pipeline version show <pipeline ZRI> <pipeline version ID>",
                               "to display more information about a flow pipeline version"))
            .rowJson([](const Row& row) { return base::json::toJson(row); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Row>& rows) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(pipelineZri_);
    const auto page = PipelinesApi::listPipelineVersions.withQuery(
        Util::client<PipelinesApi>(context), pipelineZri, Util::requestId(), std::map<std::string, std::string>{});
    if (!page || !page->results) return;
    std::vector<std::pair<std::int32_t, const Row*>> sorted;
    for (const auto& version : *page->results) sorted.emplace_back(numberOf(version), &version);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : sorted) rows.add(*entry.second);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
