/*
 * Gives the operation group its one child, a newly made List command under the word "list";
 * another subcommand would join this same map.
 */
#include "platform/cli/commands/pipeline/version/operation/OperationCommandGroup.h"

#include "platform/cli/commands/pipeline/version/operation/List.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

CommandMap OperationCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
