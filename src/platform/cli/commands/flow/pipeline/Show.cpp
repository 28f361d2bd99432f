/*
 * Fetches one pipeline by zri_ and lays it out as a list of its fields under a heading.
 * executeRecord gets the record, and formatRecord turns it into the verbose text.
 */
#include "platform/cli/commands/flow/pipeline/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

using cli::pipeline::v3::api::PipelinesApi;

Show::Pipeline Show::executeRecord(ExecutionContext& context) {
    const auto client = FlowPipelineCommandUtil::client<PipelinesApi>(context);
    return PipelinesApi::getPipeline(client, zri_, FlowPipelineCommandUtil::requestId()).value_or(Pipeline{});
}

std::string Show::formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) {
    std::string list;
    // The helper writes into list, so it has to run before the heading and the list are joined.
    format.generateAndTrimOutput(toJson(pipeline), KEY_WIDTH, list, false);
    return "Details of the pipeline:" + std::string(base::LINE_SEPARATOR) + list;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
