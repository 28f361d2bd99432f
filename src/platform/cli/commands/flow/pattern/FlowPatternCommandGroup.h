#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pattern/PatternCommands.h"
#include "platform/cli/commands/flow/pattern/version/FlowPatternVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pattern {

// "flow pattern": flow patterns and their versions.
class FlowPatternCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPatternCommandGroup()
        : Hidden("Manages flow patterns", {{"create", child<Create>},
                                           {"delete", child<Delete>},
                                           {"list", child<List>},
                                           {"show", child<Show>},
                                           {"update", child<Update>},
                                           {"version", child<version::FlowPatternVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pattern
