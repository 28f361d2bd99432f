#include "platform/cli/commands/catalog/dependency/DependencyCommandGroup.h"

#include "platform/cli/commands/catalog/dependency/DependencyList.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

CommandMap DependencyCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<DependencyList>(local_);
    return children;
}

}  // namespace ostrel::platform::cli::commands::catalog::dependency
