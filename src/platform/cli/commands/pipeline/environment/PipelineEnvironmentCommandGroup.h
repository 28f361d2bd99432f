#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

// "pipeline environment": the runtime environments templates can name.
class PipelineEnvironmentCommandGroup final : public FixedGroup {
public:
    PipelineEnvironmentCommandGroup() : FixedGroup("Displays runtime environments", {{"list", makeChild<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::environment
