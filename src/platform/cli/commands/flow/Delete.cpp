#include "platform/cli/commands/flow/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/flow/api/FlowsApi.h"

namespace ostrel::platform::cli::commands::flow {

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = flowClient<api::FlowsApi>(context);
    const RequestIds ids;
    api::FlowsApi::deleteFlow.withQuery(client, params_.at(0), ids.correlation, ids.request, FlowUtil::QueryMap{});
    return "Flow " + context.console().format().formatZri(params_.at(0)) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow
