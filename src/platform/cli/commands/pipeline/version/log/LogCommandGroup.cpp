/*
 * Nests two groups: the outer one offers just "level", and the group behind that word offers "get"
 * and "set", served by GetLevel and SetLevel. A level command is therefore reached through two
 * maps.
 */
#include "platform/cli/commands/pipeline/version/log/LogCommandGroup.h"

#include "platform/cli/commands/pipeline/version/log/GetLevel.h"
#include "platform/cli/commands/pipeline/version/log/SetLevel.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

CommandMap LogCommandGroup::createChildCommands() {
    CommandMap children;
    children["level"] = std::make_unique<LogLevelCommandGroup>();
    return children;
}

CommandMap LogLevelCommandGroup::createChildCommands() {
    CommandMap children;
    children["get"] = std::make_unique<GetLevel>();
    children["set"] = std::make_unique<SetLevel>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
