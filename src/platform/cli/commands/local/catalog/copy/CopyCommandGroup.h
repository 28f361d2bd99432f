#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

// "local catalog copy": create and update local copies of catalogs.
class CopyCommandGroup : public CommandGroup {
public:
    std::string getDescription() const override { return "Creates and updates local copy of a remote catalog"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
