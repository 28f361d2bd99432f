#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace ostrel::platform::cli::commands::role::assignment {

// "role assignment list <entity ZRI> [--role-name]": the roles assigned to a user or app in its realm; the name
// filter, letter case ignored, applies to the roles after every page is read.
class List final : public CsvCommand<aaa::project::management::model::Role> {
public:
    using Role = aaa::project::management::model::Role;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists assigned roles"; }
    const Columns<Role>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Role>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> entityZri_;
    std::optional<std::string> roleName_;
};

}  // namespace ostrel::platform::cli::commands::role::assignment
