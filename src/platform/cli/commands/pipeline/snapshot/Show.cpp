#include "platform/cli/commands/pipeline/snapshot/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/pipeline/api/SnapshotsApi.h"
#include "platform/cli/util/PipelineUtil.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

namespace api = cli::pipeline::api;
using cli::pipeline::model::Snapshot;

Snapshot Show::executeRecord(ExecutionContext& context) {
    const std::string pipelineId = PipelineUtil::parseUuid(params_.at(0));
    const auto snapshotId = records::Uuid::fromString(PipelineUtil::parseUuid(params_.at(1)));
    const auto client = PipelineCommandUtil::client<api::SnapshotsApi>(context);
    const auto ids = requestIds();
    return api::SnapshotsApi::getSnapshot(client, pipelineId, snapshotId, ids.requestId, ids.correlationId,
                                          std::nullopt, std::nullopt)
        .value_or(Snapshot{});
}

std::string Show::formatRecord(const Snapshot& s, const ConsoleFormatHelper& format) {
    constexpr int width = 25;
    return std::string("Details of the snapshot:") + base::LINE_SEPARATOR +
           detailLine(format, "ID ", textOf(s.id), width) + detailLine(format, "created ", dateText(s.created), width) +
           detailLine(format, "job ID", textOf(s.jobId), width) +
           detailLine(format, "pipeline version ID", textOf(s.pipelineVersionId), width) +
           detailLine(format, "pipeline template ID ", textOf(s.templateId), width);
}

std::string Show::formatRecordAsQuiet(const Snapshot& shown) {
    return dateText(shown.created);
}

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
