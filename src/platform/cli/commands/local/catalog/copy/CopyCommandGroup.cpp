#include "platform/cli/commands/local/catalog/copy/CopyCommandGroup.h"

#include "platform/cli/commands/local/catalog/copy/Create.h"
#include "platform/cli/commands/local/catalog/copy/Update.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

CommandMap CopyCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["update"] = std::make_unique<Update>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
