#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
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
class FlowCommandGroup final : public Hidden<TableGroup> {
public:
    FlowCommandGroup()
        : Hidden("Manages flow-related resources", {{"create", child<Create>},
                                                    {"delete", child<Delete>},
                                                    {"list", child<List>},
                                                    {"show", child<Show>},
                                                    {"update", child<Update>},
                                                    {"deploy", child<Deploy>},
                                                    {"undeploy", child<Undeploy>},
                                                    {"pattern", child<pattern::FlowPatternCommandGroup>},
                                                    {"pipeline", child<pipeline::FlowPipelineCommandGroup>},
                                                    {"version", child<version::FlowVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow
