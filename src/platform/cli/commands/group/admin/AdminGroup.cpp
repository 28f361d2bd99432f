#include "platform/cli/commands/group/admin/AdminGroup.h"

#include <memory>

#include "platform/cli/commands/group/admin/Add.h"
#include "platform/cli/commands/group/admin/List.h"
#include "platform/cli/commands/group/admin/Remove.h"

namespace ostrel::platform::cli::commands::group::admin {

CommandMap AdminGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["add"] = std::make_unique<Add>();
    children["remove"] = std::make_unique<Remove>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::group::admin
