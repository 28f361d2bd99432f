#include "platform/cli/commands/flow/version/VersionCommands.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"
#include "platform/cli/flow/model/FlowQueryResults.h"
#include "platform/cli/validators/BooleanValidator.h"

namespace ostrel::platform::cli::commands::flow::version {

FlowVersions::Record FlowVersions::get(ExecutionContext& context, const std::string& zri, const std::string& version) {
    const auto client = flowClient<api::FlowVersionsApi>(context);
    const RequestIds ids;
    return answered(api::FlowVersionsApi::getFlowVersion(client, zri, version, ids.correlation, ids.request));
}

void FlowVersions::remove(ExecutionContext& context, const std::string& zri, const std::string& version) {
    const auto client = flowClient<api::FlowVersionsApi>(context);
    const RequestIds ids;
    api::FlowVersionsApi::deleteFlowVersion.withQuery(client, zri, version, ids.correlation, ids.request,
                                                      FlowUtil::QueryMap{});
}

void List::declareOptions(CommandOptions& options) {
    declareVersionParameters(options, params_, 1, FlowVersions::PARAMETER);
    options.option("--deployed", deployed_)
        .description(
            "Boolean value indicating whether only deployed or not deployed flow versions are returned. If not "
            "specified all flow versions are returned")
        .validateWith<BooleanValidator>();
}

const Columns<model::FlowVersionSummary>& List::columns() const {
    static const auto columns = versionColumns<model::FlowVersionSummary>(
        "qev flow version show <flow ZRI> <flow version ID>", "to display more information about a flow version");
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::FlowVersionSummary>& rows) {
    const std::string flow = parsedZri(params_.at(0));
    const auto client = flowClient<api::FlowVersionsApi>(context);
    FlowUtil::QueryMap query{{"sort", "version:desc"}};
    if (!isBlank(deployed_)) query["deployed"] = *deployed_;
    rows.addAll(FlowUtil::getAllItems<model::FlowVersionQueryResults>(
        [&](const FlowUtil::QueryMap& page) {
            const RequestIds ids;
            return answered(
                api::FlowVersionsApi::getFlowVersions.withQuery(client, flow, ids.correlation, ids.request, page));
        },
        query));
}

}  // namespace ostrel::platform::cli::commands::flow::version
