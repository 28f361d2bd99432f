#include "platform/cli/commands/pipeline/template/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

namespace api = cli::pipeline::api;

void Delete::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, templateId_, "template ID");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string id = PipelineUtil::parseUuid(templateId_);
    const auto client = PipelineCommandUtil::client<api::PipelineTemplatesApi>(context);
    const auto ids = requestIds();
    api::PipelineTemplatesApi::deletePipelineTemplate(client, id, ids.requestId, ids.correlationId);
    return "Pipeline template " + id + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::pipeline::templates
