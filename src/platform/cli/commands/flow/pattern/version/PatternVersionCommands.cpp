#include "platform/cli/commands/flow/pattern/version/PatternVersionCommands.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/commands/flow/Show.h"
#include "platform/cli/flow/api/FlowPatternVersionsApi.h"
#include "platform/cli/flow/model/FlowQueryResults.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

namespace {

using api::FlowPatternVersionsApi;

void declarePatternVersion(CommandOptions& options, std::vector<std::string>& params, int arity) {
    const std::string placeholder = arity == 1 ? "pattern ZRI" : "pattern ZRI> <pattern version";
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
    declarePatternVersion(options, params_, 1);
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

void Show::declareOptions(CommandOptions& options) {
    declarePatternVersion(options, params_, 2);
}

model::FlowPattern Show::executeRecord(ExecutionContext& context) {
    const std::string pattern = parsedZri(params_.at(0));
    const auto client = flowClient<FlowPatternVersionsApi>(context);
    const RequestIds ids;
    return answered(
        FlowPatternVersionsApi::getFlowPatternVersion(client, pattern, params_.at(1), ids.correlation, ids.request));
}

std::string Show::formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) {
    return flow::Show::versionDetails(
        "Details of the " + pattern.versionId.value_or("") + " flow pattern version:", recordJson(pattern), format);
}

void Delete::declareOptions(CommandOptions& options) {
    declarePatternVersion(options, params_, 2);
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string pattern = parsedZri(params_.at(0));
    const auto client = flowClient<FlowPatternVersionsApi>(context);
    const RequestIds ids;
    FlowPatternVersionsApi::deleteFlowPatternVersion.withQuery(client, pattern, params_.at(1), ids.correlation,
                                                               ids.request, FlowUtil::QueryMap{});
    return FlowUtil::formatMessage("version", params_.at(1), true) + " of flow pattern " +
           context.console().format().formatZri(pattern) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
