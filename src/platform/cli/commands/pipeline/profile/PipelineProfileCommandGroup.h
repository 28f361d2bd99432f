#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile": the resource profiles.
class PipelineProfileCommandGroup final : public TableGroup {
public:
    PipelineProfileCommandGroup() : TableGroup("Displays pipeline profiles", {{"list", child<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::profile
