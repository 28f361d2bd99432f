/*
 * Deletes a pipeline by ID, and with the force flag first prepares its versions for removal. The
 * order matters: the versions are listed and handled one after another before the delete request,
 * so an exception on the way leaves the pipeline undeleted.
 */
#include "platform/cli/commands/pipeline/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/pipeline/api/PipelinesApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace api = cli::pipeline::api;

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string id = PipelineUtil::parseUuid(pipelineId_);
    if (force_) {
        const auto versions = PipelineCommandUtil::client<api::PipelineVersionsApi>(context);
        const auto ids = requestIds();
        // No answer counts as no versions, and the deletion goes ahead.
        const auto list =
            api::PipelineVersionsApi::listPipelineVersions(versions, id, ids.requestId, ids.correlationId, std::nullopt)
                .value_or(std::vector<v2::PipelineVersion>{});
        for (const auto& version : list) {
            PipelineCommandUtil::preparePipelineVersionForRemoval(context, versions, id, version);
        }
    }
    const auto client = PipelineCommandUtil::client<api::PipelinesApi>(context);
    // The delete request gets its own pair of IDs, separate from the listing's.
    const auto ids = requestIds();
    api::PipelinesApi::deletePipeline(client, id, ids.requestId, ids.correlationId);
    return "Pipeline " + pipelineId_ + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::pipeline
