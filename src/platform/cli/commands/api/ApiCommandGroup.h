#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::api {

// "api": the platform's APIs, service information and the run's access token.
class ApiCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override {
        return "Displays Platform APIs, OAuth2 Token and service information";
    }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::api
