/*
 * Places the provider commands under "identity"; the constructor's table is the only content, so a
 * further subcommand needs its own entry there.
 */
#include "platform/cli/commands/identity/IdentityCommandGroup.h"

#include <memory>

#include "platform/cli/commands/identity/provider/ProviderCommandGroup.h"

namespace ostrel::platform::cli::commands::identity {

IdentityCommandGroup::IdentityCommandGroup()
    : TableGroup("Manages SAML Identity Providers", {{"provider", child<provider::ProviderCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::identity
