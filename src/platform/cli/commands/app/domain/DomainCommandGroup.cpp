#include "platform/cli/commands/app/domain/DomainCommandGroup.h"

#include "platform/cli/commands/app/domain/Add.h"
#include "platform/cli/commands/app/domain/Delete.h"
#include "platform/cli/commands/app/domain/List.h"
#include "platform/cli/commands/app/domain/Show.h"

namespace ostrel::platform::cli::commands::app::domain {

CommandMap DomainCommandGroup::createChildCommands() {
    CommandMap children;
    children["add"] = std::make_unique<Add>();
    children["delete"] = std::make_unique<Delete>();
    children["show"] = std::make_unique<Show>();
    children["list"] = std::make_unique<List>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::app::domain
