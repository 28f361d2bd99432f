/*
 * Deletes one pipeline through the REST service and reports the outcome as a line of text. The
 * base classes fill zri_ and force_ from the command line before this runs.
 */
#include "platform/cli/commands/flow/pipeline/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

using cli::pipeline::v3::api::PipelinesApi;

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = FlowPipelineCommandUtil::client<PipelinesApi>(context);
    PipelinesApi::deletePipeline(client, zri_, FlowPipelineCommandUtil::requestId(), force_);
    const std::string zri = context.console().format().formatZri(zri_);
    // The message depends on the flag alone: with force_ the service has only scheduled the
    // deletion when the call returns.
    return "Pipeline " + zri + (force_ ? " is scheduled to be deleted" : " has been deleted");
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
