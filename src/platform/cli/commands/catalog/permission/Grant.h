#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/catalog/permission/PermissionUpdateCommand.h"

namespace ostrel::platform::cli::commands::catalog::permission {

// "catalog permission grant <catalog ZRI>": grants actions on the catalog to users, groups and apps; within the
// realm through the grants interface (on the catalog and on its ":*" name) with share through the sharing
// interface, across realms through the sharing interface alone.
class Grant final : public PermissionUpdateCommand {
public:
    Grant() : PermissionUpdateCommand(Change::GRANT) {}

    std::string getDescription() const override { return "Grants access permissions to a catalog"; }
    std::string getExtendedHelp() const override;

protected:
    void validate(ExecutionContext& context) override;
    std::vector<auth::Action> chosenActions() const override { return flaggedActions(); }
    void changePermissions(ExecutionContext& context, const std::string& catalog, const zri::ZRI& parsed,
                           const std::string& entityId, const std::vector<auth::Action>& actions,
                           zri::PrincipalEnum kind) override;
};

}  // namespace ostrel::platform::cli::commands::catalog::permission
