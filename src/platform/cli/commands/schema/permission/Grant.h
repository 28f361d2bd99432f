#pragma once

#include "platform/cli/commands/schema/permission/SchemaPermissionChange.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission grant <schema ZRI>": adds the chosen permissions for each user, group and app.
using Grant = SchemaPermissionChangeOf<true>;

}  // namespace ostrel::platform::cli::commands::schema::permission
