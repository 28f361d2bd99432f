#include "platform/cli/commands/service/manifest/ServiceManifestCommandGroup.h"

#include "platform/cli/commands/service/manifest/Show.h"

namespace ostrel::platform::cli::commands::service::manifest {

ServiceManifestCommandGroup::ServiceManifestCommandGroup()
    : TableGroup("Displays service manifest", {{"show", child<Show>}}) {}

}  // namespace ostrel::platform::cli::commands::service::manifest
