/*
 * Runs one operation on a pipeline version from start to end and formats the outcome. Subclasses
 * fill in the request, the headline and an optional step before sending; runOperation does the
 * service calls and is static, so it needs no command state. The result passed to the formatters
 * is the version as JSON, not the operation.
 */
#include "platform/cli/commands/flow/pipeline/version/VersionOperationCommand.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/JobsAndOperationsApi.h"
#include "platform/cli/pipeline/v3/api/PipelinesApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;
using cli::pipeline::v3::api::JobsAndOperationsApi;
using cli::pipeline::v3::api::PipelinesApi;
using Util = FlowPipelineCommandUtil;

// Validates the ZRI before any other step, so a bad one stops the command before a request is
// made. The same version ID is used for the operation and for the final read.
boost::json::object VersionOperationCommand::executeJson(ExecutionContext& context) {
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    const std::string& versionId = params_.at(1);
    PipelineVersionHelper::printDeprecationOfTemplate(context, pipelineZri, versionId);
    beforeRequest(context);
    return runOperation(context, pipelineZri, versionId, operationRequest(), versionId);
}

boost::json::object VersionOperationCommand::runOperation(ExecutionContext& context, const std::string& pipelineZri,
                                                          const std::string& versionId,
                                                          const model::OperationRequest& request,
                                                          const std::string& readVersionId) {
    const auto jobs = Util::client<JobsAndOperationsApi>(context);
    const auto created =
        JobsAndOperationsApi::createOperation(jobs, pipelineZri, versionId, request, Util::requestId());
    // Blocks until the operation is completed, so that the read below sees the version after the
    // change. If the service returned no operation, an empty record is passed on.
    Util::waitForOperationCompleted(context, pipelineZri, versionId, jobs,
                                    created.value_or(model::PipelineOperation{}));
    const auto version = PipelinesApi::getPipelineVersion(Util::client<PipelinesApi>(context), pipelineZri,
                                                          readVersionId, Util::requestId());
    // A missing version becomes the JSON of an empty record instead of an error.
    return toJSON(version.value_or(model::PipelineVersion{}));
}

// The headline is fixed for each command and does not depend on the result; the state line shows
// what the service reported after the wait.
std::string VersionOperationCommand::formatJson(const boost::json::object& result, const ConsoleFormatHelper&) {
    return "Pipeline version has been " + headline() + base::LINE_SEPARATOR +
           "Current state: " + ConsoleFormatHelper::optString(result, "state");
}

std::string VersionOperationCommand::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "state");
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
