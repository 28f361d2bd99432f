#include "platform/cli/commands/flow/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"

namespace ostrel::platform::cli::commands::flow {

model::Flow Show::executeRecord(ExecutionContext& context) {
    const auto client = flowClient<api::FlowVersionsApi>(context);
    const RequestIds ids;
    return answered(api::FlowVersionsApi::getFlowVersion(client, params_.at(0), LATEST, ids.correlation, ids.request));
}

std::string Show::versionDetails(const std::string& heading, const boost::json::object& version,
                                 const ConsoleFormatHelper& format) {
    return heading + base::LINE_SEPARATOR + flowDetails(format, version);
}

std::string Show::formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) {
    return versionDetails("Details of the " + flow.versionId.value_or("") + " flow version:", recordJson(flow), format);
}

}  // namespace ostrel::platform::cli::commands::flow
