#include "platform/cli/commands/flow/pattern/version/FlowPatternVersionCommandGroup.h"

#include "platform/cli/commands/flow/pattern/version/PatternVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

CommandMap FlowPatternVersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["delete"] = std::make_unique<Delete>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
