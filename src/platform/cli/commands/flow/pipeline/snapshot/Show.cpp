/*
 * Fetches one snapshot of a pipeline and renders it as text. executeRecord takes the pipeline ZRI
 * and the snapshot ID from the two positional parameters and yields an empty record when there is
 * no reply. Both formatters work on the JSON form of that record, one for aligned lines and one
 * for the creation time alone.
 */
#include "platform/cli/commands/flow/pipeline/snapshot/Show.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandUtil.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/pipeline/v3/api/SnapshotsApi.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

using cli::pipeline::v3::api::SnapshotsApi;
using Util = FlowPipelineCommandUtil;

Show::Snapshot Show::executeRecord(ExecutionContext& context) {
    const std::string pipelineZri = version::PipelineVersionHelper::getValidatedZri(params_.at(0));
    const auto client = Util::client<SnapshotsApi>(context);
    return SnapshotsApi::getSnapshot(client, pipelineZri, params_.at(1), Util::requestId()).value_or(Snapshot{});
}

std::string Show::formatRecord(const Snapshot& snapshot, const ConsoleFormatHelper& format) {
    boost::json::object object = toJson(snapshot);
    std::string text = "Details of the snapshot:" + std::string(base::LINE_SEPARATOR);
    text += format.formatOutputWithFront(object, "id", "ID", KEY_WIDTH, false);
    text += format.formatOutputWithFront(object, "created", "created", KEY_WIDTH, false);
    // Both keys are already in the text, so they are removed before the general listing would
    // print them again.
    object.erase("id");
    object.erase("created");
    std::string rest;
    format.generateAndTrimOutput(object, KEY_WIDTH, rest, false);
    return std::string(base::text::trim(text + rest));
}

std::string Show::formatRecordAsQuiet(const Snapshot& snapshot) {
    // at() and as_string() throw when the key is missing or is not a string, so the creation time
    // is tested first.
    return snapshot.created ? toJson(snapshot).at("created").as_string().c_str() : "";
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
