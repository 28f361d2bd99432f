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

constexpr TableGroup::Child SERVICE_CHILDREN[] = {{"list", childOf<List>},
                                                  {"show", childOf<Show>},
                                                  {"manifest", childOf<manifest::ServiceManifestCommandGroup>},
                                                  {"openapi", childOf<openapi::ServiceOpenApiCommandGroup>},
                                                  {"add", childOf<Add>},
                                                  {"update", childOf<Update>},
                                                  {"delete", childOf<Delete>},
                                                  {"version", childOf<version::ServiceVersionCommandGroup>}};

ServiceCommandGroup::ServiceCommandGroup() : TableGroup("Manages services", SERVICE_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::service
