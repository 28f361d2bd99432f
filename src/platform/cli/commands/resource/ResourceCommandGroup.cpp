#include "platform/cli/commands/resource/ResourceCommandGroup.h"

#include "platform/cli/commands/resource/action/ActionCommands.h"
#include "platform/cli/commands/resource/link/LinkCommandGroup.h"
#include "platform/cli/commands/resource/project/ProjectCommandGroup.h"
#include "platform/cli/commands/resource/type/TypeCommands.h"

namespace ostrel::platform::cli::commands::resource {

constexpr TableGroup::Child RESOURCE_CHILDREN[] = {{"action", childOf<action::ActionCommandGroup>},
                                                   {"link", childOf<link::LinkCommandGroup>},
                                                   {"project", childOf<project::ProjectCommandGroup>},
                                                   {"type", childOf<type::TypeCommandGroup>}};

ResourceCommandGroup::ResourceCommandGroup() : TableGroup("Manages resources", RESOURCE_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::resource
