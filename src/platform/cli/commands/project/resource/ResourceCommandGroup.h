#pragma once

#include <string>

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::project::resource {

// "project resource": the resources a project holds or references.
class ResourceCommandGroup final : public TableGroup {
public:
    ResourceCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::project::resource
