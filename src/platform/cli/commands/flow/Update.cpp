#include "platform/cli/commands/flow/Update.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"
#include "platform/cli/flow/api/FlowsApi.h"

namespace ostrel::platform::cli::commands::flow {

void Update::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, 1, "flow ZRI");
    declareUpdateOptions(options, update_, "flow");
}

model::Flow Update::executeRecord(ExecutionContext& context) {
    const std::string flowZri = parsedZri(params_.at(0));
    validateUpdateOptions(update_);
    const auto [detail, body] = updateSource<model::FlowDetail, model::FlowUpdateBody>(context, update_);
    const auto flows = flowClient<api::FlowsApi>(context);
    {
        const RequestIds ids;
        api::FlowsApi::updateFlow(flows, flowZri, ids.correlation, ids.request, detail);
    }
    const auto versions = flowClient<api::FlowVersionsApi>(context);
    const RequestIds ids;
    return answered(
        api::FlowVersionsApi::updateLatestFlowVersion(versions, flowZri, ids.correlation, ids.request, body));
}

std::string Update::formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) {
    return "Version " + flow.versionId.value_or("") + " of flow " + format.formatZri(flow.zri.value_or("")) +
           " has been created";
}

}  // namespace ostrel::platform::cli::commands::flow
