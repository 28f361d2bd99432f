#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::service::openapi {

// "service openapi": its API definition.
class ServiceOpenApiCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays service openApi"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::service::openapi
