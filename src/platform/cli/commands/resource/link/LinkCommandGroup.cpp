#include "platform/cli/commands/resource/link/LinkCommandGroup.h"

#include "platform/cli/commands/resource/link/availability/AvailabilityCommands.h"

namespace ostrel::platform::cli::commands::resource::link {

CommandMap LinkCommandGroup::createChildCommands() {
    CommandMap children;
    children["availability"] = std::make_unique<availability::AvailabilityCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::resource::link
