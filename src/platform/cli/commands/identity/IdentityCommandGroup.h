#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::identity {

// "identity": the SAML identity providers of the signed-in app's realm.
class IdentityCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages SAML Identity Providers"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::identity
