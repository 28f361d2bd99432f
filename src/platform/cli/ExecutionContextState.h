#pragma once

// What the execution context keeps for the run on behalf of the credentials and token layers. Those layers own
// this header: they add the members they need.

#include <memory>
#include <optional>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/config/Proxy.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli {

struct ExecutionContext::State {
    std::shared_ptr<const credentials::Credentials> credentials;
    // The proxy of the run once discovered (the inner optional is empty when the run has none).
    std::optional<std::optional<config::Proxy>> proxy;
};

}  // namespace ostrel::platform::cli
