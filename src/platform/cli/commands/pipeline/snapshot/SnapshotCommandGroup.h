#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/snapshot/List.h"
#include "platform/cli/commands/pipeline/snapshot/Show.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot": the snapshots of a pipeline.
class SnapshotCommandGroup final : public TableGroup {
public:
    SnapshotCommandGroup()
        : TableGroup("Displays pipeline snapshots", {{"list", child<List>}, {"show", child<Show>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
