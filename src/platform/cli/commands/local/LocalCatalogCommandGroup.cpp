#include "platform/cli/commands/local/LocalCatalogCommandGroup.h"

#include "platform/cli/commands/local/catalog/copy/CopyCommandGroup.h"

namespace ostrel::platform::cli::commands::local {

CommandMap LocalCatalogCommandGroup::createChildCommands() {
    CommandMap children = CatalogCommandGroup::createChildCommands();
    children["copy"] = std::make_unique<catalog::copy::CopyCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::local
