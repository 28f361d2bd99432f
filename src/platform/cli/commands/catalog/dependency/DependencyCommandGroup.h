#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

// "catalog dependency": the catalog versions that a version depends on.
class DependencyCommandGroup final : public CommandGroup {
public:
    explicit DependencyCommandGroup(bool local = false) : local_(local) {}

    std::string getDescription() const override { return "Lists all catalog dependencies"; }
    CommandMap createChildCommands() override;

private:
    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog::dependency
