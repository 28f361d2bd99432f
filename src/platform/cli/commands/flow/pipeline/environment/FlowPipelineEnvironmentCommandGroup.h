#pragma once

#include "platform/cli/commands/flow/pipeline/FixedGroup.h"
#include "platform/cli/commands/flow/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

class FlowPipelineEnvironmentCommandGroup final : public FixedGroup {
public:
    FlowPipelineEnvironmentCommandGroup() : FixedGroup("Displays runtime environments", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
