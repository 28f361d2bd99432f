#include "platform/cli/commands/flow/pattern/version/PatternVersionCommands.h"

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/flow/api/FlowPatternVersionsApi.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

using api::FlowPatternVersionsApi;

PatternVersions::Record PatternVersions::get(ExecutionContext& context, const std::string& zri,
                                             const std::string& version) {
    const auto client = flowClient<FlowPatternVersionsApi>(context);
    const RequestIds ids;
    return answered(FlowPatternVersionsApi::getFlowPatternVersion(client, zri, version, ids.correlation, ids.request));
}

void PatternVersions::remove(ExecutionContext& context, const std::string& zri, const std::string& version) {
    const auto client = flowClient<FlowPatternVersionsApi>(context);
    const RequestIds ids;
    FlowPatternVersionsApi::deleteFlowPatternVersion.withQuery(client, zri, version, ids.correlation, ids.request,
                                                               FlowUtil::QueryMap{});
}

void List::declareOptions(CommandOptions& options) {
    declareVersionParameters(options, params_, 1, PatternVersions::PARAMETER);
}

const Columns<model::FlowPatternVersionSummary>& List::columns() const {
    static const auto columns = versionColumns<model::FlowPatternVersionSummary>(
        "qev flow pattern version show <pattern ZRI> <pattern version ID>",
        "to display more information about a flow pattern version");
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::FlowPatternVersionSummary>& rows) {
    const std::string pattern = parsedZri(params_.at(0));
    const auto client = flowClient<FlowPatternVersionsApi>(context);
    FlowPatternVersionsApi::GetFlowPatternVersionsQueryParams query;
    query.sort("version:desc");
    rows.addAll(FlowUtil::getAllItems<model::FlowPatternVersionQueryResults>(
        [&](const FlowUtil::QueryMap& page) {
            const RequestIds ids;
            return answered(FlowPatternVersionsApi::getFlowPatternVersions.withQuery(client, pattern, ids.correlation,
                                                                                     ids.request, page));
        },
        query));
}

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
