#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact": the artifacts of the artifact service. Hidden, with all its commands: they run when named.
class ArtifactCommandGroup final : public Hidden<TableGroup> {
public:
    ArtifactCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::artifact
