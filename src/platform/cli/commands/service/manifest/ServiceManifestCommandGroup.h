#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::service::manifest {

// "service manifest": its manifest.
class ServiceManifestCommandGroup final : public TableGroup {
public:
    ServiceManifestCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::service::manifest
