#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::version {

// "catalog version": deletes old versions of a catalog.
class VersionCommandGroup final : public TableGroup {
public:
    VersionCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::catalog::version
