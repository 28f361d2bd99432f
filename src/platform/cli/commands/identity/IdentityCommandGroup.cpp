#include "platform/cli/commands/identity/IdentityCommandGroup.h"

#include <memory>

#include "platform/cli/commands/identity/provider/ProviderCommandGroup.h"

namespace ostrel::platform::cli::commands::identity {

constexpr TableGroup::Child IDENTITY_CHILDREN[] = {{"provider", childOf<provider::ProviderCommandGroup>}};

IdentityCommandGroup::IdentityCommandGroup() : TableGroup("Manages SAML Identity Providers", IDENTITY_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::identity
