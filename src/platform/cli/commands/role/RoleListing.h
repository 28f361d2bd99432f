#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace ostrel::platform::cli::commands::role {

// A listing of the roles of one resource name, the main parameter, filtered by --role-name: those belonging to a
// realm, project or group, or those assigned to a user or app (`ofAnEntity`).
class RoleListing : public CsvCommand<aaa::project::management::model::Role> {
public:
    using Role = aaa::project::management::model::Role;

    const Columns<Role>& columns() const final;

protected:
    // `placeholder` and `description` are those of the main parameter.
    RoleListing(bool ofAnEntity, const char* placeholder, const char* description)
        : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}),
          ofAnEntity_(ofAnEntity),
          placeholder_(placeholder),
          description_(description) {}
    void declareOptions(CommandOptions& options) final;
    const std::string& parameter() const { return parameter_.at(0); }

    std::optional<std::string> roleName_;

private:
    bool ofAnEntity_;
    const char* placeholder_;
    const char* description_;
    std::vector<std::string> parameter_;
};

}  // namespace ostrel::platform::cli::commands::role
