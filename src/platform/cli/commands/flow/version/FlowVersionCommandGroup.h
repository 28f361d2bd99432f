#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/version/PlanCommands.h"
#include "platform/cli/commands/flow/version/VersionCommands.h"

namespace ostrel::platform::cli::commands::flow::version {

// "flow version": the versions of a flow and their plans.
class FlowVersionCommandGroup final : public Hidden<TableGroup> {
public:
    FlowVersionCommandGroup()
        : Hidden("Manages flow versions", {{"list", child<List>},
                                           {"show", child<Show>},
                                           {"delete", child<Delete>},
                                           {"deployment", child<PlanGroup<DeploymentPlan>>},
                                           {"undeployment", child<PlanGroup<UndeploymentPlan>>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::version
