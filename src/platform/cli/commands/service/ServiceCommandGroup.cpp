#include "platform/cli/commands/service/ServiceCommandGroup.h"

#include "platform/cli/commands/service/Add.h"
#include "platform/cli/commands/service/Delete.h"
#include "platform/cli/commands/service/List.h"
#include "platform/cli/commands/service/Show.h"
#include "platform/cli/commands/service/Update.h"
#include "platform/cli/commands/service/manifest/ServiceManifestCommandGroup.h"
#include "platform/cli/commands/service/openapi/ServiceOpenApiCommandGroup.h"
#include "platform/cli/commands/service/version/ServiceVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::service {

ServiceCommandGroup::ServiceCommandGroup()
    : TableGroup("Manages services", {{"list", child<List>},
                                      {"show", child<Show>},
                                      {"manifest", child<manifest::ServiceManifestCommandGroup>},
                                      {"openapi", child<openapi::ServiceOpenApiCommandGroup>},
                                      {"add", child<Add>},
                                      {"update", child<Update>},
                                      {"delete", child<Delete>},
                                      {"version", child<version::ServiceVersionCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::service
