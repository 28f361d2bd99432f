#include "platform/cli/commands/flow/pattern/PatternCommands.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/flow/FilterHelp.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/commands/flow/Show.h"
#include "platform/cli/flow/api/FlowPatternVersionsApi.h"
#include "platform/cli/util/FilterUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::flow::pattern {

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, 1, "flow pattern name");
    options.option("--config", patternJsonPath_)
        .description("The path to the configuration file to create flow pattern with")
        .validateWith<PathToFileValidator>();
    options.option("--flow-zri", flowZri_)
        .description("Flow ZRI to create flow pattern from")
        .validateWith<ZriValidator>();
    options.option("--flow-version", flowVersion_)
        .description("Flow version to create flow pattern from")
        .validateWith<NonNegativeNumberValidator>();
}

model::FlowPattern Create::executeRecord(ExecutionContext& context) {
    if (!isBlank(patternJsonPath_) && !isBlank(flowZri_)) {
        throw ParameterException("Only one option --config or --flow-zri must be specified");
    }
    if (isBlank(patternJsonPath_) && isBlank(flowZri_)) {
        throw ParameterException("Either --config or --flow-zri must be specified");
    }
    if (!isBlank(flowZri_) && isBlank(flowVersion_)) {
        throw ParameterException("The --flow-version must be specified if the --flow-zri is provided");
    }
    const std::string& name = params_.at(0);
    model::FlowPatternCreateBody body;
    if (isBlank(flowZri_)) {
        body = config::FlowParser::getPatternSourcePackageFromConfig(*patternJsonPath_);
        body.flow->name = name;
        if (!body.flow->description) body.flow->description = " ";
    } else {
        const auto versions = flowClient<api::FlowVersionsApi>(context);
        const RequestIds ids;
        const auto flow = answered(
            api::FlowVersionsApi::getFlowVersion(versions, *flowZri_, *flowVersion_, ids.correlation, ids.request));
        auto& source = body.fromFlow.emplace();
        source.zri = flowZri_;
        source.versionId = flowVersion_;
        source.name = name;
        source.description = flow.description;
    }
    const auto patterns = flowClient<api::FlowPatternsApi>(context);
    const RequestIds ids;
    return answered(api::FlowPatternsApi::createFlowPattern(patterns, body, ids.correlation, ids.request));
}

std::string Create::formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) {
    return "Flow pattern " + format.formatZri(recordJson(pattern).at("zri").as_string()) + " has been created";
}

std::string Create::formatRecordAsQuiet(const model::FlowPattern& pattern) {
    return std::string(recordJson(pattern).at("zri").as_string());
}

void Update::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, 1, "pattern ZRI");
    declareUpdateOptions(options, update_, "flow pattern");
}

model::FlowPattern Update::executeRecord(ExecutionContext& context) {
    const std::string target = parsedZri(params_.at(0));
    validateUpdateOptions(update_);
    const auto [detail, body] = updateSource<model::FlowPatternDetail, model::FlowPatternUpdateBody>(context, update_);
    const auto patterns = flowClient<api::FlowPatternsApi>(context);
    {
        const RequestIds ids;
        api::FlowPatternsApi::updateFlowPattern(patterns, target, detail, ids.correlation, ids.request);
    }
    const auto versions = flowClient<api::FlowPatternVersionsApi>(context);
    const RequestIds ids;
    return answered(api::FlowPatternVersionsApi::updateLatestFlowPatternVersion(versions, target, body, ids.correlation,
                                                                                ids.request));
}

std::string Update::formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) {
    return "Version " + pattern.versionId.value_or("") + " of flow pattern " +
           format.formatZri(pattern.zri.value_or("")) + " has been created";
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto patterns = flowClient<api::FlowPatternsApi>(context);
    const RequestIds ids;
    api::FlowPatternsApi::deleteFlowPattern(patterns, params_.at(0), ids.correlation, ids.request, false);
    return "Flow pattern " + context.console().format().formatZri(params_.at(0)) + " has been deleted";
}

model::FlowPattern Show::executeRecord(ExecutionContext& context) {
    const auto patterns = flowClient<api::FlowPatternsApi>(context);
    const RequestIds ids;
    return answered(api::FlowPatternsApi::getFlowPattern(patterns, params_.at(0), ids.correlation, ids.request, false));
}

std::string Show::formatRecord(const model::FlowPattern& pattern, const ConsoleFormatHelper& format) {
    return flow::Show::versionDetails("Details of the flow pattern:", recordJson(pattern), format);
}

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
    options.flag("--linkable", linkable_)
        .description("Indicates if the response should only return the list of linkable flow patterns");
}

std::string List::getExtendedHelp() const {
    return filterHelp("Gets a list of available flow patterns ", "case-sensitive", "flow patterns",
                      "name or ZRI field ", "qev flow pattern list my-flow-pattern");
}

const Columns<model::FlowPatternSummary>& List::columns() const {
    static const auto columns = summaryColumns<model::FlowPatternSummary>(
        5, "qev flow pattern show <flow pattern ZRI>", "to display more information about a flow pattern", true);
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::FlowPatternSummary>& rows) {
    const auto patterns = flowClient<api::FlowPatternsApi>(context);
    auto summaries = FlowUtil::getAllItems<model::FlowPatternQueryResults>(
        [&patterns](const FlowUtil::QueryMap& query) {
            const RequestIds ids;
            return answered(
                api::FlowPatternsApi::getFlowPatterns.withQuery(patterns, ids.correlation, ids.request, query));
        },
        {{"linkable", linkable_ ? "true" : "false"}});
    sortNewestFirst(summaries);
    for (const auto& summary : summaries) {
        if (FilterUtil::applyFilter(filter_, summary.name, summary.zri)) rows.add(summary);
    }
}

}  // namespace ostrel::platform::cli::commands::flow::pattern
