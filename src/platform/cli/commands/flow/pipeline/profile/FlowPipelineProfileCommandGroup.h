#pragma once

#include "platform/cli/commands/flow/pipeline/FixedGroup.h"
#include "platform/cli/commands/flow/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

class FlowPipelineProfileCommandGroup final : public FixedGroup {
public:
    FlowPipelineProfileCommandGroup() : FixedGroup("Displays flow pipeline profiles", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
