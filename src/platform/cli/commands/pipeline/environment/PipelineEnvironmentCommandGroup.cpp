#include "platform/cli/commands/pipeline/environment/PipelineEnvironmentCommandGroup.h"

#include "platform/cli/commands/pipeline/environment/List.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

CommandMap PipelineEnvironmentCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::environment
