#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/Create.h"
#include "platform/cli/commands/flow/Delete.h"
#include "platform/cli/commands/flow/Deploy.h"
#include "platform/cli/commands/flow/List.h"
#include "platform/cli/commands/flow/Show.h"
#include "platform/cli/commands/flow/Update.h"
#include "platform/cli/commands/flow/pattern/FlowPatternCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandGroup.h"
#include "platform/cli/commands/flow/version/FlowVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow {

// "flow": flows, their versions, patterns and plans (one line per child).
class FlowCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowCommandGroup()
        : Hidden("Manages flow-related resources", {{"create", makeChild<Create>},
                                                    {"delete", makeChild<Delete>},
                                                    {"list", makeChild<List>},
                                                    {"show", makeChild<Show>},
                                                    {"update", makeChild<Update>},
                                                    {"deploy", makeChild<Deploy>},
                                                    {"undeploy", makeChild<Undeploy>},
                                                    {"pattern", makeChild<pattern::FlowPatternCommandGroup>},
                                                    {"pipeline", makeChild<pipeline::FlowPipelineCommandGroup>},
                                                    {"version", makeChild<version::FlowVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow
