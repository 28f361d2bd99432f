#pragma once

#include <string>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::resource {

// "resource": resource types and their actions, link availabilities and home projects of resources.
class ResourceCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages resources"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::resource
