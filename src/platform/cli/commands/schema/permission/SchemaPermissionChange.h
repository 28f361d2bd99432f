#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/artifact/model/PermissionRecords.h"
#include "platform/cli/commands/PrincipalOptions.h"

namespace ostrel::platform::cli::commands::schema::permission {

// What grant and revoke share: the schema, the principal options and permission flags; one permission change per
// principal (groups, then users, then apps, each in the order typed), a line for each change made, and the first
// refused change ending the command.
class SchemaPermissionChange : public TextCommand {
public:
    using Permission = cli::artifact::model::UpdatePermissionRequest::PermissionsEnum;

    // Validates, parses the schema's resource name and changes the permissions of each principal in turn; gives "".
    std::string executeVerbose(ExecutionContext& context) final;

    // The permissions of the flags, in the order READ, MODIFY, SHARE.
    std::vector<Permission> selectedPermissions() const;
    // Their wire values in lower case, joined with ", ".
    static std::string getCommaSeparatedPermissions(const std::vector<Permission>& permissions);

protected:
    // `permitted`: whether the permissions are added (grant) or removed (revoke).
    explicit SchemaPermissionChange(bool permitted) : permitted_(permitted) {}
    void declareOptions(CommandOptions& options) override;
    // The two parameter rules: a principal, then a permission flag.
    void validate() const;

private:
    std::vector<std::string> params_;
    bool read_ = false;
    bool modify_ = false;
    bool share_ = false;
    PrincipalIds principals_;
    bool permitted_;
};

// Grant (permitted) or revoke, each with its description.
template <bool Permitted>
class SchemaPermissionChangeOf final : public SchemaPermissionChange {
public:
    SchemaPermissionChangeOf() : SchemaPermissionChange(Permitted) {}
    std::string getDescription() const override {
        return Permitted ? "Grants access permissions to a schema" : "Revokes access permissions to a schema";
    }
};

}  // namespace ostrel::platform::cli::commands::schema::permission
