/*
 * Creates a pipeline from a name and an optional group ID. executeRecord checks the arguments,
 * then the scope, and after that builds the record and sends it, so a rejected command line
 * creates nothing. Once the service has answered, it waits as the context demands and returns the
 * created record.
 */
#include "platform/cli/commands/pipeline/Create.h"

#include <algorithm>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Pipeline;

void Create::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(parameters_).placeholder("pipeline name").description("<pipeline name> [group ID]");
    options.option("--description", description_).description("A detailed description of the pipeline");
    options.option("--email", email_).description(EMAIL_DESCRIPTION);
}

std::string Create::getExtendedHelp() const {
    return "The version of the pipeline is a form of a pipeline and pipeline template. To create pipeline template, "
           "use "
           "the qev pipeline template create command";
}

Pipeline Create::executeRecord(ExecutionContext& context) {
    if (parameters_.empty()) throw PipelineParameterException(PARAMETERS_ERROR_MESSAGE);
    const bool groupLike = std::any_of(parameters_.begin(), parameters_.end(),
                                       [](const std::string& p) { return p.starts_with("GROUP-"); });
    // Unless there are exactly two arguments, none may look like a group ID. A lone "GROUP-7" is
    // rejected, as it would otherwise become the pipeline's name, while "orders GROUP-7" passes.
    if (parameters_.size() != 2 && groupLike) throw PipelineParameterException(PARAMETERS_ERROR_MESSAGE);
    const std::string& name = parameters_[0];
    const std::optional<std::string> group =
        parameters_.size() > 1 ? std::optional<std::string>(parameters_[1]) : std::nullopt;
    // The scope check needs to know whether a group was given, hence an empty optional and not an
    // empty text.
    PipelineCommandUtil::checkScope(context, group);

    Pipeline pipeline;
    pipeline.name = name;
    pipeline.description = description_;
    pipeline.groupId = group;
    pipeline.contactEmail = emailOf(email_);
    const auto client = PipelineCommandUtil::client<api::PipelinesApi>(context);
    const auto ids = requestIds();
    const auto created = api::PipelinesApi::createPipeline(client, pipeline, ids.requestId, ids.correlationId);
    // This follows the create call, so a failed creation throws before any waiting.
    PipelineCommandUtil::waitAfterCreation(context, "pipeline");
    return created.value_or(Pipeline{});
}

}  // namespace ostrel::platform::cli::commands::pipeline
