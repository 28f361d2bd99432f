#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace ostrel::platform::cli::commands::role {

// "role list <realm/project/group ZRI> [--role-name]": the roles that belong to the resource, in the service's order.
class List final : public CsvCommand<aaa::project::management::model::Role> {
public:
    using Role = aaa::project::management::model::Role;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists roles"; }
    const Columns<Role>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Role>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> resourceZri_;
    std::optional<std::string> roleName_;
};

}  // namespace ostrel::platform::cli::commands::role
