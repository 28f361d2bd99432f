#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile": the resource profiles.
class PipelineProfileCommandGroup final : public FixedGroup {
public:
    PipelineProfileCommandGroup() : FixedGroup("Displays pipeline profiles", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::profile
