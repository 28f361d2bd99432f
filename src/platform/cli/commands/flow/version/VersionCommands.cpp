#include "platform/cli/commands/flow/version/VersionCommands.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/commands/flow/Show.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"
#include "platform/cli/flow/model/FlowQueryResults.h"
#include "platform/cli/validators/BooleanValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::flow::version {

namespace {

void declareVersion(CommandOptions& options, std::vector<std::string>& params, int arity) {
    const std::string placeholder = arity == 1 ? "flow ZRI" : "flow ZRI> <flow version";
    options.valueSeparator("=");
    options.mainParameter(params)
        .arity(arity)
        .required()
        .placeholder(placeholder)
        .description("<" + placeholder + ">")
        .validateWith<RequiredFieldValidator>();
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    declareVersion(options, params_, 1);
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

void Show::declareOptions(CommandOptions& options) {
    declareVersion(options, params_, 2);
}

model::Flow Show::executeRecord(ExecutionContext& context) {
    const std::string flow = parsedZri(params_.at(0));
    const auto client = flowClient<api::FlowVersionsApi>(context);
    const RequestIds ids;
    return answered(api::FlowVersionsApi::getFlowVersion(client, flow, params_.at(1), ids.correlation, ids.request));
}

std::string Show::formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) {
    return flow::Show::versionDetails(
        "Details of the " + flow.versionId.value_or("") + " flow version:", recordJson(flow), format);
}

void Delete::declareOptions(CommandOptions& options) {
    declareVersion(options, params_, 2);
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string flow = parsedZri(params_.at(0));
    const auto client = flowClient<api::FlowVersionsApi>(context);
    const RequestIds ids;
    api::FlowVersionsApi::deleteFlowVersion.withQuery(client, flow, params_.at(1), ids.correlation, ids.request,
                                                      FlowUtil::QueryMap{});
    return FlowUtil::formatMessage("version", params_.at(1), true) + " of flow " +
           context.console().format().formatZri(flow) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow::version
