#include "platform/cli/commands/flow/pipeline/Create.h"

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

using cli::pipeline::v3::api::PipelinesApi;

void Create::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(name_)
        .arity(1)
        .required()
        .placeholder("pipeline name")
        .validateWith<RequiredFieldValidator>();
    options.option("--description", pipelineDescription_).description("A detailed description of the pipeline");
    options.option("--email", contactEmail_).description(FlowPipelineCommandUtil::CONTACT_EMAIL_DESCRIPTION);
}

Create::Pipeline Create::executeRecord(ExecutionContext& context) {
    const auto client = FlowPipelineCommandUtil::client<PipelinesApi>(context);
    Pipeline pipeline;
    pipeline.name = name_;
    if (!base::text::isBlank(pipelineDescription_)) pipeline.description = pipelineDescription_;
    if (contactEmail_ && !base::text::isBlank(*contactEmail_)) pipeline.contactEmail = contactEmail_;
    return PipelinesApi::createPipeline(client, pipeline, FlowPipelineCommandUtil::requestId()).value_or(Pipeline{});
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
