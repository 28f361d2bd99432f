#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pattern/version/PatternVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

// "flow pattern version": the versions of a flow pattern.
class FlowPatternVersionCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPatternVersionCommandGroup()
        : Hidden("Manages flow pattern versions",
                 {{"list", makeChild<List>}, {"show", makeChild<Show>}, {"delete", makeChild<Delete>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
