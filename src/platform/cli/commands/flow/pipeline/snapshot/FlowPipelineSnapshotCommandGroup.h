#pragma once

#include "platform/cli/commands/flow/pipeline/snapshot/List.h"
#include "platform/cli/commands/flow/pipeline/snapshot/Show.h"
#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

class FlowPipelineSnapshotCommandGroup final : public version::VersionChildGroup<List, Show> {
public:
    FlowPipelineSnapshotCommandGroup() : VersionChildGroup("Displays pipeline snapshots") {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
