#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

// "pipeline environment": the runtime environments templates can name.
class PipelineEnvironmentCommandGroup final : public TableGroup {
public:
    PipelineEnvironmentCommandGroup() : TableGroup("Displays runtime environments", {{"list", child<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::environment
