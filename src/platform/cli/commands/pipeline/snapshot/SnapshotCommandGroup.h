#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::snapshot {

// "pipeline snapshot": the snapshots of a pipeline.
class SnapshotCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays pipeline snapshots"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::snapshot
