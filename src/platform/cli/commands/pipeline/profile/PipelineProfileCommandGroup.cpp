#include "platform/cli/commands/pipeline/profile/PipelineProfileCommandGroup.h"

#include "platform/cli/commands/pipeline/profile/List.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

CommandMap PipelineProfileCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::profile
