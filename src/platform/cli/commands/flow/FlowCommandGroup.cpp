#include "platform/cli/commands/flow/FlowCommandGroup.h"

#include "platform/cli/commands/flow/Create.h"
#include "platform/cli/commands/flow/Delete.h"
#include "platform/cli/commands/flow/Deploy.h"
#include "platform/cli/commands/flow/List.h"
#include "platform/cli/commands/flow/Show.h"
#include "platform/cli/commands/flow/Update.h"
#include "platform/cli/commands/flow/pattern/FlowPatternCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandGroup.h"
#include "platform/cli/commands/flow/version/FlowVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow {

CommandMap FlowCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["update"] = std::make_unique<Update>();
    children["deploy"] = std::make_unique<Deploy>();
    children["undeploy"] = std::make_unique<Undeploy>();
    children["pattern"] = std::make_unique<pattern::FlowPatternCommandGroup>();
    children["pipeline"] = std::make_unique<pipeline::FlowPipelineCommandGroup>();
    children["version"] = std::make_unique<version::FlowVersionCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow
