#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pattern/version/PatternVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

// "flow pattern version": the versions of a flow pattern.
class FlowPatternVersionCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPatternVersionCommandGroup()
        : Hidden("Manages flow pattern versions",
                 {{"list", child<List>}, {"show", child<Show>}, {"delete", child<Delete>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
