#include "platform/cli/commands/permission/access/filter/FilterCommandGroup.h"

#include "platform/cli/commands/permission/access/filter/List.h"
#include "platform/cli/commands/permission/access/filter/Show.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

CommandMap FilterCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::permission::access::filter
