#include "platform/cli/commands/service/manifest/ServiceManifestCommandGroup.h"

#include "platform/cli/commands/service/manifest/Show.h"

namespace ostrel::platform::cli::commands::service::manifest {

constexpr TableGroup::Child SERVICE_MANIFEST_CHILDREN[] = {{"show", childOf<Show>}};

ServiceManifestCommandGroup::ServiceManifestCommandGroup()
    : TableGroup("Displays service manifest", SERVICE_MANIFEST_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::service::manifest
