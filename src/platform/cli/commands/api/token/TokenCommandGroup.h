#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::api::token {

// "api token": the run's OAuth2 access token.
class TokenCommandGroup final : public TableGroup {
public:
    TokenCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::api::token
