#include "platform/cli/commands/resource/link/LinkCommandGroup.h"

#include "platform/cli/commands/resource/link/availability/AvailabilityCommands.h"

namespace ostrel::platform::cli::commands::resource::link {

constexpr TableGroup::Child LINK_CHILDREN[] = {{"availability", childOf<availability::AvailabilityCommandGroup>}};

LinkCommandGroup::LinkCommandGroup()
    : TableGroup("Manages the availability of resources to link to other projects", LINK_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::resource::link
