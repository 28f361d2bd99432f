#include "platform/cli/commands/version/VersionCommandGroup.h"

#include "platform/cli/commands/version/Publish.h"
#include "platform/cli/commands/version/Show.h"
#include "platform/cli/commands/version/Update.h"

namespace ostrel::platform::cli::commands::version {

CommandMap VersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["show"] = std::make_unique<Show>(services_);
    children["update"] = std::make_unique<Update>(services_);
    children["publish"] = std::make_unique<Publish>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::version
