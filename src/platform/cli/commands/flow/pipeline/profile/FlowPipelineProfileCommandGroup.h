#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

class FlowPipelineProfileCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPipelineProfileCommandGroup() : Hidden("Displays flow pipeline profiles", {{"list", child<List>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
