#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/catalog/permission/PermissionUpdateCommand.h"

namespace ostrel::platform::cli::commands::catalog::permission {

// "catalog permission revoke <catalog ZRI>": revokes actions on the catalog from users, groups and apps; within
// the realm through the grants interface (on the catalog and on its ":*" name; share also through the sharing
// interface, which holds what grant shared), across realms every shared permission through the sharing interface.
class Revoke final : public PermissionUpdateCommand {
public:
    Revoke() : PermissionUpdateCommand(Change::REVOKE) {}

    std::string getDescription() const override { return "Revokes access permissions to a catalog"; }

protected:
    void validate(ExecutionContext& context) override;
    // Across realms every action, as every shared permission goes.
    std::vector<auth::Action> chosenActions() const override;
    void changePermissions(ExecutionContext& context, const std::string& catalog, const zri::ZRI& parsed,
                           const std::string& entityId, const std::vector<auth::Action>& actions,
                           zri::PrincipalEnum kind) override;
};

}  // namespace ostrel::platform::cli::commands::catalog::permission
