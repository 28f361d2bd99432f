/*
 * Builds the top-level "resource" group, which runs nothing itself but hands each word on to the
 * group registered for it.
 */
#include "platform/cli/commands/resource/ResourceCommandGroup.h"

#include "platform/cli/commands/resource/action/ActionCommands.h"
#include "platform/cli/commands/resource/link/LinkCommandGroup.h"
#include "platform/cli/commands/resource/project/ProjectCommandGroup.h"
#include "platform/cli/commands/resource/type/TypeCommands.h"

namespace ostrel::platform::cli::commands::resource {

// Each entry is itself a group with a default constructor, so a new branch needs its include and
// one line here.
ResourceCommandGroup::ResourceCommandGroup()
    : TableGroup("Manages resources", {{"action", child<action::ActionCommandGroup>},
                                       {"link", child<link::LinkCommandGroup>},
                                       {"project", child<project::ProjectCommandGroup>},
                                       {"type", child<type::TypeCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::resource
