#pragma once

#include "platform/cli/commands/flow/pipeline/ChildGroups.h"
#include "platform/cli/commands/pipeline/snapshot/List.h"
#include "platform/cli/commands/pipeline/snapshot/Show.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot": the snapshots of a pipeline.
using SnapshotCommandGroup = flow::pipeline::ListShowGroup<TableGroup, "Displays pipeline snapshots", List, Show>;

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
