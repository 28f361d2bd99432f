#pragma once

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/flow/pipeline/snapshot/List.h"
#include "platform/cli/commands/flow/pipeline/snapshot/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::snapshot {

using FlowPipelineSnapshotCommandGroup = ListShowGroup<Hidden<TableGroup>, "Displays pipeline snapshots", List, Show>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::snapshot
