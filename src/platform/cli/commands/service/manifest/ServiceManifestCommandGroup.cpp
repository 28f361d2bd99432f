#include "platform/cli/commands/service/manifest/ServiceManifestCommandGroup.h"

#include "platform/cli/commands/service/manifest/Show.h"

namespace ostrel::platform::cli::commands::service::manifest {

CommandMap ServiceManifestCommandGroup::createChildCommands() {
    CommandMap children;
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::service::manifest
