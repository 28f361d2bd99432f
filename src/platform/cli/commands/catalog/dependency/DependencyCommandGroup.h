#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

// "catalog dependency": the catalog versions that a version depends on.
class DependencyCommandGroup final : public TableGroup {
public:
    explicit DependencyCommandGroup(bool local = false);
};

}  // namespace ostrel::platform::cli::commands::catalog::dependency
