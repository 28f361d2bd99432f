#include "platform/cli/commands/pipeline/Update.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Pipeline;

void Update::declareOptions(CommandOptions& options) {
    OnPipeline::declareOptions(options);
    options.option("--name", name_).description("Pipeline name");
    options.option("--description", description_).description("Pipeline description");
    options.option("--email", email_).description(EMAIL_DESCRIPTION);
}

Pipeline Update::executeRecord(ExecutionContext& context) {
    const std::string id = PipelineUtil::parseUuid(pipelineId_);
    const auto client = PipelineCommandUtil::client<api::PipelinesApi>(context);
    auto ids = requestIds();
    Pipeline pipeline =
        api::PipelinesApi::getPipeline(client, id, ids.requestId, ids.correlationId).value_or(Pipeline{});
    if (name_) pipeline.name = name_;
    if (description_) pipeline.description = description_;
    if (email_) pipeline.contactEmail = emailOf(email_);
    ids = requestIds();
    return api::PipelinesApi::updatePipeline(client, id, pipeline, ids.requestId, ids.correlationId)
        .value_or(Pipeline{});
}

}  // namespace ostrel::platform::cli::commands::pipeline
