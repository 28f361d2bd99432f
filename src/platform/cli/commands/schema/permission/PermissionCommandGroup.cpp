#include "platform/cli/commands/schema/permission/PermissionCommandGroup.h"

#include "platform/cli/commands/schema/permission/Grant.h"
#include "platform/cli/commands/schema/permission/List.h"
#include "platform/cli/commands/schema/permission/Revoke.h"

namespace ostrel::platform::cli::commands::schema::permission {

PermissionCommandGroup::PermissionCommandGroup()
    : TableGroup("Manages permissions of a schema",
                 {{"grant", child<Grant>}, {"list", child<List, DEFAULT_LIMIT>}, {"revoke", child<Revoke>}}) {}

}  // namespace ostrel::platform::cli::commands::schema::permission
