#include "platform/cli/commands/pipeline/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Pipeline;

Pipeline Show::executeRecord(ExecutionContext& context) {
    const auto client = PipelineCommandUtil::client<api::PipelinesApi>(context);
    const auto ids = requestIds();
    return api::PipelinesApi::getPipeline(client, pipelineId_, ids.requestId, ids.correlationId).value_or(Pipeline{});
}

std::string Show::formatRecord(const Pipeline& p, const ConsoleFormatHelper& format) {
    constexpr int width = 25;
    return std::string("Details of the pipeline:") + base::LINE_SEPARATOR +
           detailLine(format, "name ", textOf(p.name), width) + detailLine(format, "ID ", textOf(p.id), width) +
           detailLine(format, "ZRI", format.formatZri(textOf(p.zri)), width) +
           detailLine(format, "description ", textOf(p.description), width) +
           detailLine(format, "group ID ", textOf(p.groupId), width) +
           detailLine(format, "realm ", textOf(p.realm), width) +
           detailLine(format, "contact email ", textOf(p.contactEmail), width) +
           detailLine(format, "created ", dateText(p.created), width) +
           detailLine(format, "updated ", dateText(p.updated), width);
}

std::string Show::formatRecordAsQuiet(const Pipeline& pipeline) {
    return textOf(pipeline.name);
}

}  // namespace ostrel::platform::cli::commands::pipeline
