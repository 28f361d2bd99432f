#include "platform/cli/commands/project/resource/ResourceCommandGroup.h"

#include "platform/cli/commands/project/resource/LinkCommands.h"
#include "platform/cli/commands/project/resource/List.h"
#include "platform/cli/commands/project/resource/availability/AvailabilityCommandGroup.h"

namespace ostrel::platform::cli::commands::project::resource {

CommandMap ResourceCommandGroup::createChildCommands() {
    CommandMap children;
    children["link"] = std::make_unique<Link>();
    children["list"] = std::make_unique<List>(List::LIMIT);
    children["unlink"] = std::make_unique<Unlink>();
    children["availability"] = std::make_unique<availability::AvailabilityCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::project::resource
