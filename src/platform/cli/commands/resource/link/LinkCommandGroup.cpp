/*
 * Builds the "resource link" group, whose single entry leads on to the commands that manage link
 * availability.
 */
#include "platform/cli/commands/resource/link/LinkCommandGroup.h"

#include "platform/cli/commands/resource/link/availability/AvailabilityCommands.h"

namespace ostrel::platform::cli::commands::resource::link {

LinkCommandGroup::LinkCommandGroup()
    : TableGroup("Manages the availability of resources to link to other projects",
                 {{"availability", child<availability::AvailabilityCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::resource::link
