#include "platform/cli/commands/catalog/version/VersionCommandGroup.h"

#include "platform/cli/commands/catalog/version/Delete.h"

namespace ostrel::platform::cli::commands::catalog::version {

CommandMap VersionCommandGroup::createChildCommands() {
    CommandMap children;
    children["delete"] = std::make_unique<Delete>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::version
