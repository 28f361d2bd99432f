#include "platform/cli/commands/identity/IdentityCommandGroup.h"

#include <memory>

#include "platform/cli/commands/identity/provider/ProviderCommandGroup.h"

namespace ostrel::platform::cli::commands::identity {

CommandMap IdentityCommandGroup::createChildCommands() {
    CommandMap children;
    children["provider"] = std::make_unique<provider::ProviderCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::identity
