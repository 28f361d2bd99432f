#include "platform/cli/commands/project/resource/ResourceCommandGroup.h"

#include "platform/cli/commands/project/resource/LinkCommands.h"
#include "platform/cli/commands/project/resource/List.h"
#include "platform/cli/commands/project/resource/availability/AvailabilityCommandGroup.h"

namespace ostrel::platform::cli::commands::project::resource {

constexpr TableGroup::Child RESOURCE_CHILDREN[] = {{"link", childOf<Link>},
                                                   {"list", childOf<List, List::LIMIT>},
                                                   {"unlink", childOf<Unlink>},
                                                   {"availability", childOf<availability::AvailabilityCommandGroup>}};

ResourceCommandGroup::ResourceCommandGroup() : TableGroup("Manages project resources", RESOURCE_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::project::resource
