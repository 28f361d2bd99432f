/*
 * Changes a pipeline by reading it, altering the fields given as options and sending the whole
 * record back. Starting from the stored record carries the untouched fields over into the update.
 */
#include "platform/cli/commands/flow/pipeline/Update.h"

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

using cli::pipeline::v3::api::PipelinesApi;

void Update::declareOptions(CommandOptions& options) {
    // The base call binds the required ZRI and sets "=" as value separator; leaving it out would
    // lose both.
    OnZri::declareOptions(options);
    options.option("--name", name_).description("Pipeline name");
    options.option("--description", description_).description("Pipeline description");
    options.option("--email", contactEmail_).description(FlowPipelineCommandUtil::CONTACT_EMAIL_DESCRIPTION);
}

Update::Pipeline Update::executeRecord(ExecutionContext& context) {
    const auto client = FlowPipelineCommandUtil::client<PipelinesApi>(context);
    Pipeline pipeline =
        PipelinesApi::getPipeline(client, zri_, FlowPipelineCommandUtil::requestId()).value_or(Pipeline{});
    // A blank name or description counts as not given: --name=" " keeps the stored name.
    if (name_ && !base::text::isBlank(*name_)) pipeline.name = name_;
    if (description_ && !base::text::isBlank(*description_)) pipeline.description = description_;
    if (contactEmail_) {
        // Here a blank value has a meaning of its own: an empty --email removes the stored
        // address, while omitting the option keeps it.
        pipeline.contactEmail = base::text::isBlank(*contactEmail_) ? std::nullopt : contactEmail_;
    }
    return PipelinesApi::updatePipeline(client, zri_, pipeline, FlowPipelineCommandUtil::requestId())
        .value_or(Pipeline{});
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
