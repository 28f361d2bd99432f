#include "platform/cli/commands/schema/SchemaCommandGroup.h"

#include "platform/cli/commands/schema/Delete.h"
#include "platform/cli/commands/schema/Generate.h"
#include "platform/cli/commands/schema/Get.h"
#include "platform/cli/commands/schema/List.h"
#include "platform/cli/commands/schema/Package.h"
#include "platform/cli/commands/schema/Put.h"
#include "platform/cli/commands/schema/Show.h"
#include "platform/cli/commands/schema/permission/PermissionCommandGroup.h"

namespace ostrel::platform::cli::commands::schema {

SchemaCommandGroup::SchemaCommandGroup()
    : TableGroup("Manages schemas", {{"delete", child<Delete>},
                                     {"show", child<Show>},
                                     {"list", child<List>},
                                     {"get", child<Get>},
                                     {"generate", child<Generate>},
                                     {"package", child<Package>},
                                     {"put", child<Put>},
                                     {"permission", child<permission::PermissionCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::schema
