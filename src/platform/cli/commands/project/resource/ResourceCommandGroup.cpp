/*
 * Builds the "project resource" group by binding each subcommand word to the type that handles it.
 */
#include "platform/cli/commands/project/resource/ResourceCommandGroup.h"

#include "platform/cli/commands/project/resource/LinkCommands.h"
#include "platform/cli/commands/project/resource/List.h"
#include "platform/cli/commands/project/resource/availability/AvailabilityCommandGroup.h"

namespace ostrel::platform::cli::commands::project::resource {

// List's constructor takes a limit, so its default is passed along with the type; the other
// entries need no argument.
ResourceCommandGroup::ResourceCommandGroup()
    : TableGroup("Manages project resources", {{"link", child<Link>},
                                               {"list", child<List, List::LIMIT>},
                                               {"unlink", child<Unlink>},
                                               {"availability", child<availability::AvailabilityCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::project::resource
