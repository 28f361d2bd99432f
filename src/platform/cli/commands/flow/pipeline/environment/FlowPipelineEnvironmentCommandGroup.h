#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

class FlowPipelineEnvironmentCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPipelineEnvironmentCommandGroup() : Hidden("Displays runtime environments", {{"list", child<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
