#include "platform/cli/commands/flow/pipeline/version/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

using cli::pipeline::v3::api::PipelinesApi;
using Util = FlowPipelineCommandUtil;

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const std::string versionId = PipelineVersionHelper::versionIdOf(params_.at(1));
    PipelinesApi::deletePipelineVersion(Util::client<PipelinesApi>(context), pipelineZri, versionId, Util::requestId());
    return "Pipeline version " + context.console().format().bold(versionId) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
