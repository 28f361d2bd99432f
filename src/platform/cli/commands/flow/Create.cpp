#include "platform/cli/commands/flow/Create.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/config/FlowParser.h"
#include "platform/cli/flow/api/FlowsApi.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::flow {

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, 1, "flow name");
    options.option("--config", configPath_)
        .description("The path to the configuration file to create flow with")
        .validateWith<PathToFileValidator>();
    options.option("--pattern", flowPatternZri_).description("<pattern ZRI>").validateWith<ZriValidator>();
    options.option("--pattern-version", flowPatternVersion_)
        .description(
            "The flow pattern version to create the flow with. It's only applicable with the --pattern parameter. "
            "The default value is 'latest'");
}

model::Flow Create::executeRecord(ExecutionContext& context) {
    if (!isBlank(configPath_) && !isBlank(flowPatternZri_)) {
        throw ParameterException("Only one option --config or --pattern must be specified");
    }
    if (!isBlank(flowPatternVersion_) && isBlank(flowPatternZri_)) {
        throw ParameterException("The --pattern must be specified if the --pattern-version is provided");
    }
    const std::string& name = params_.at(0);
    model::FlowCreateBody body;
    if (!isBlank(configPath_)) {
        body.flow = config::FlowParser::getFlowResourceFromConfig<model::FlowCreateContent>(*configPath_);
        body.flow->name = name;
    } else if (!isBlank(flowPatternZri_)) {
        auto& source = body.fromPattern.emplace();
        source.zri = flowPatternZri_;
        source.versionId = flowPatternVersion_.value_or(LATEST);
        source.name = name;
        source.description = " ";
    } else {
        auto& content = body.flow.emplace();
        content.name = name;
        content.description = "Empty description";
        content.topology = model::FlowTopology{};
        content.resources = std::vector<model::FlowResource>{};
    }
    const auto client = flowClient<api::FlowsApi>(context);
    const RequestIds ids;
    return answered(api::FlowsApi::createFlow(client, ids.correlation, ids.request, body));
}

std::string Create::formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) {
    return "Flow " + format.formatZri(recordJson(flow).at("zri").as_string()) + " has been created";
}

std::string Create::formatRecordAsQuiet(const model::Flow& flow) {
    return std::string(recordJson(flow).at("zri").as_string());
}

}  // namespace ostrel::platform::cli::commands::flow
