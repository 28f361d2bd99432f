#include "platform/cli/commands/flow/pattern/FlowPatternCommandGroup.h"

#include "platform/cli/commands/flow/pattern/PatternCommands.h"
#include "platform/cli/commands/flow/pattern/version/FlowPatternVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pattern {

CommandMap FlowPatternCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["update"] = std::make_unique<Update>();
    children["version"] = std::make_unique<version::FlowPatternVersionCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::pattern
