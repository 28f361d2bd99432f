/*
 * Makes the top-level commands by calling each registered factory; the registry is held by
 * reference and must outlive the group.
 */
#include "platform/cli/RootCommandGroup.h"

namespace ostrel::platform::cli {

std::string RootCommandGroup::getDescription() const {
    return "Command-line client of the data and location platform";
}

CommandMap RootCommandGroup::createChildCommands() {
    CommandMap children;
    for (const auto& [name, factory] : registry_.entries()) children.emplace(name, factory());
    return children;
}

}  // namespace ostrel::platform::cli
