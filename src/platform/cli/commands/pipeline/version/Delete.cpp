/*
 * Turns the typed parameters into a pipeline ID and a version ID, prepares the version for removal
 * when force is set, deletes it and returns the confirmation.
 */
#include "platform/cli/commands/pipeline/version/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace api = cli::pipeline::api;

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(PIPELINE_ID));
    // Resolved once, so that the preparation, the deletion and the message all concern the same
    // version, even if "last" would select another one a moment later.
    const std::string versionId =
        PipelineCommandUtil::getPipelineVersionId(client, pipelineId, params_.at(PIPELINE_VERSION_ID));
    if (force_) PipelineCommandUtil::preparePipelineVersionForRemoval(context, client, pipelineId, versionId);
    const auto ids = requestIds();
    api::PipelineVersionsApi::deletePipelineVersion(client, pipelineId, versionId, ids.requestId, ids.correlationId);
    return "Pipeline version " + versionId + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
