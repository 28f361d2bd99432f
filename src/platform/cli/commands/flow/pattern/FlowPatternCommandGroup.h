#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pattern/PatternCommands.h"
#include "platform/cli/commands/flow/pattern/version/FlowPatternVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pattern {

// "flow pattern": flow patterns and their versions.
class FlowPatternCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPatternCommandGroup()
        : Hidden("Manages flow patterns", {{"create", makeChild<Create>},
                                           {"delete", makeChild<Delete>},
                                           {"list", makeChild<List>},
                                           {"show", makeChild<Show>},
                                           {"update", makeChild<Update>},
                                           {"version", makeChild<version::FlowPatternVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pattern
