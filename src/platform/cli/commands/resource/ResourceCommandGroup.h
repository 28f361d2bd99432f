#pragma once

#include <string>

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::resource {

// "resource": resource types and their actions, link availabilities and home projects of resources.
class ResourceCommandGroup final : public TableGroup {
public:
    ResourceCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::resource
