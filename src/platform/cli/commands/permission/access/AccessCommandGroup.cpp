#include "platform/cli/commands/permission/access/AccessCommandGroup.h"

#include "platform/cli/commands/permission/access/Set.h"
#include "platform/cli/commands/permission/access/Show.h"
#include "platform/cli/commands/permission/access/filter/FilterCommandGroup.h"

namespace ostrel::platform::cli::commands::permission::access {

CommandMap AccessCommandGroup::createChildCommands() {
    CommandMap children;
    children["filter"] = std::make_unique<filter::FilterCommandGroup>();
    children["set"] = std::make_unique<Set>();
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::permission::access
