#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/version/PlanCommands.h"
#include "platform/cli/commands/flow/version/VersionCommands.h"

namespace ostrel::platform::cli::commands::flow::version {

// "flow version": the versions of a flow and their plans.
class FlowVersionCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowVersionCommandGroup()
        : Hidden("Manages flow versions", {{"list", makeChild<List>},
                                           {"show", makeChild<Show>},
                                           {"delete", makeChild<Delete>},
                                           {"deployment", makeChild<PlanGroup<DeploymentPlan>>},
                                           {"undeployment", makeChild<PlanGroup<UndeploymentPlan>>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::version
