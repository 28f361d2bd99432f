#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::api::service {

// "api service": service information.
class ApiServiceCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Shows service information"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::api::service
