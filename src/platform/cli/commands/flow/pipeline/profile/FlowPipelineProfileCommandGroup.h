#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

class FlowPipelineProfileCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPipelineProfileCommandGroup() : Hidden("Displays flow pipeline profiles", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
