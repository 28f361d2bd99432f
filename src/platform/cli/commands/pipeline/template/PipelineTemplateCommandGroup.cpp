#include "platform/cli/commands/pipeline/template/PipelineTemplateCommandGroup.h"

#include "platform/cli/commands/pipeline/template/Create.h"
#include "platform/cli/commands/pipeline/template/Delete.h"
#include "platform/cli/commands/pipeline/template/List.h"
#include "platform/cli/commands/pipeline/template/Show.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

CommandMap PipelineTemplateCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["delete"] = std::make_unique<Delete>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::templates
