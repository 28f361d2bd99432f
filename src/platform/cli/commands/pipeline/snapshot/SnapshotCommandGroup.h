#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/pipeline/snapshot/List.h"
#include "platform/cli/commands/pipeline/snapshot/Show.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot": the snapshots of a pipeline.
using SnapshotCommandGroup = ListShowGroup<TableGroup, "Displays pipeline snapshots", List, Show>;

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
