#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/snapshot/List.h"
#include "platform/cli/commands/pipeline/snapshot/Show.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot": the snapshots of a pipeline.
class SnapshotCommandGroup final : public FixedGroup {
public:
    SnapshotCommandGroup()
        : FixedGroup("Displays pipeline snapshots", {{"list", makeChild<List>}, {"show", makeChild<Show>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
