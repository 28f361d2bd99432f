#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::service {

// "service": the services of the platform's service registry.
class ServiceCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages services"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::service
