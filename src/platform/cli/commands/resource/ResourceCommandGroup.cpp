#include "platform/cli/commands/resource/ResourceCommandGroup.h"

#include "platform/cli/commands/resource/action/ActionCommands.h"
#include "platform/cli/commands/resource/link/LinkCommandGroup.h"
#include "platform/cli/commands/resource/project/ProjectCommandGroup.h"
#include "platform/cli/commands/resource/type/TypeCommands.h"

namespace ostrel::platform::cli::commands::resource {

CommandMap ResourceCommandGroup::createChildCommands() {
    CommandMap children;
    children["action"] = std::make_unique<action::ActionCommandGroup>();
    children["link"] = std::make_unique<link::LinkCommandGroup>();
    children["project"] = std::make_unique<project::ProjectCommandGroup>();
    children["type"] = std::make_unique<type::TypeCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::resource
