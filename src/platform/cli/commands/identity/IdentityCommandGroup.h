#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::identity {

// "identity": the SAML identity providers of the signed-in app's realm.
class IdentityCommandGroup final : public TableGroup {
public:
    IdentityCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::identity
