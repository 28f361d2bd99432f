#include "platform/cli/commands/flow/pipeline/version/operation/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

using cli::pipeline::v3::api::JobsAndOperationsApi;
using Util = FlowPipelineCommandUtil;

Show::Record Show::executeRecord(ExecutionContext& context) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    return JobsAndOperationsApi::getOperation(Util::client<JobsAndOperationsApi>(context), pipelineZri, params_.at(1),
                                              params_.at(2), Util::requestId())
        .value_or(Record{});
}

std::string Show::formatRecord(const Record& record, const ConsoleFormatHelper& format) {
    const std::string eol = base::LINE_SEPARATOR;
    const boost::json::object operation = toJson(record);
    std::string text = "Details of the " + ConsoleFormatHelper::optString(operation, "id") + " operation:" + eol;
    for (const char* key : {"requestType", "state", "created", "runAsId", "userId", "clientId"}) {
        text += PipelineVersionHelper::propertyLine(key, operation.if_contains(key), PAD_RIGHT, format);
    }
    const auto* options = operation.if_contains("options");
    if (options && options->is_object()) {
        for (const char* key : {"highAvailability", "toVersionId"}) {
            if (const auto* value = options->as_object().if_contains(key)) {
                text += PipelineVersionHelper::propertyLine(key, value, PAD_RIGHT, format);
            }
        }
        text += PipelineVersionHelper::catalogsText(options->as_object(), PAD_RIGHT, false, format);
    }
    const std::string message = ConsoleFormatHelper::optString(operation, "message");
    if (!message.empty()) text += eol + "Message:" + eol + message;
    return text;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
