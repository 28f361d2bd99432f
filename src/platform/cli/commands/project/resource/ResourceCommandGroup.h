#pragma once

#include <string>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::project::resource {

// "project resource": the resources a project holds or references.
class ResourceCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages project resources"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::project::resource
