#pragma once

#include "platform/cli/commands/schema/permission/SchemaPermissionChange.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission revoke <schema ZRI>": removes the chosen permissions of each user, group and app.
using Revoke = SchemaPermissionChangeOf<false>;

}  // namespace ostrel::platform::cli::commands::schema::permission
