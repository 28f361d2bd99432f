#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::api::token {

// "api token": the run's OAuth2 access token.
class TokenCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Gets an OAuth2 access token"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::api::token
