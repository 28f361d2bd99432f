#include "platform/cli/commands/pipeline/version/PipelineVersionCommandGroup.h"

#include "platform/cli/commands/pipeline/version/Delete.h"
#include "platform/cli/commands/pipeline/version/List.h"
#include "platform/cli/commands/pipeline/version/Show.h"
#include "platform/cli/commands/pipeline/version/Wait.h"
#include "platform/cli/commands/pipeline/version/job/VersionJobCommandGroup.h"
#include "platform/cli/commands/pipeline/version/log/LogCommandGroup.h"
#include "platform/cli/commands/pipeline/version/operation/OperationCommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version {

CommandMap PipelineVersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["delete"] = std::make_unique<Delete>();
    children["wait"] = std::make_unique<Wait>();
    children["job"] = std::make_unique<job::VersionJobCommandGroup>();
    children["operation"] = std::make_unique<operation::OperationCommandGroup>();
    children["log"] = std::make_unique<log::LogCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
