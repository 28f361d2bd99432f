/*
 * Supplies the column set and the command line that both role listings share, leaving only
 * listRows to each subclass. The constructor arguments stored in the object drive both methods.
 */
#include "platform/cli/commands/role/RoleListing.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/role/RoleSupport.h"

namespace ostrel::platform::cli::commands::role {

const Columns<RoleListing::Role>& RoleListing::columns() const {
    // Both column sets are built on the first call and kept for the whole run, so the returned
    // reference stays valid.
    static const Columns<Role> ofResource = roleColumns(false);
    static const Columns<Role> ofEntity = roleColumns(true);
    return ofAnEntity_ ? ofEntity : ofResource;
}

void RoleListing::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(parameter_).arity(1).required().placeholder(placeholder_).description(description_);
    options.option("--role-name", roleName_).description("Filters the returned list of roles by their name");
}

}  // namespace ostrel::platform::cli::commands::role
