#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

class FlowPipelineEnvironmentCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPipelineEnvironmentCommandGroup() : Hidden("Displays runtime environments", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
