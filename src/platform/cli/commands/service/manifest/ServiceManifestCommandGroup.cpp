#include "platform/cli/commands/service/manifest/ServiceManifestCommandGroup.h"

#include "platform/cli/commands/service/ServiceDocumentShow.h"

namespace ostrel::platform::cli::commands::service::manifest {

ServiceManifestCommandGroup::ServiceManifestCommandGroup()
    : TableGroup("Displays service manifest",
                 {{"show", child<ServiceDocumentShow, ServiceDocumentShow::Document::MANIFEST>}}) {}

}  // namespace ostrel::platform::cli::commands::service::manifest
