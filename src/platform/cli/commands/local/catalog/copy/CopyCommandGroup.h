#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

// "local catalog copy": create and update local copies of catalogs.
class CopyCommandGroup : public TableGroup {
public:
    CopyCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
